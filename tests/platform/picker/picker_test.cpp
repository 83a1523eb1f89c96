// The picker bridge and the desktop plugin: answers by name for a picture, a
// failure and a cancel, the size limit, the output file, the class handle,
// choosers run without a shell, and dropped files.
#include "platform/picker/PickerFixture.h"

namespace vp {
namespace {

// The longer side decides the scale. 4000x3000 is scaled by 2048/4000 = 0.512, which gives
// 2048x1536. 1000x3000 is scaled by 2048/3000, so the width becomes 682.67 and is rounded to 683.
// At exactly 2048 nothing is shrunk.
TEST_F(PickerTest, APickedPictureIsWrittenWithinTheSizeLimitAndAnsweredByName) {
    struct Case {
        int w, h;
        bool png;
        int outW, outH;
        const char* ext;
    } cases[] = {
        {800, 600, false, 800, 600, ".jpg"},      // fits: the file as it is
        {2048, 1024, false, 2048, 1024, ".jpg"},  // exactly at the limit
        {4000, 3000, false, 2048, 1536, ".jpg"},  // shrunk, aspect kept
        {1000, 3000, false, 683, 2048, ".jpg"},   // portrait: the height decides
        {3000, 3000, true, 2048, 2048, ".png"},   // a PNG stays a PNG
    };
    for (auto& c : cases) {
        std::string src = Picture("in" + std::string(c.ext), c.w, c.h, c.png);
        // The argument of Install stands in for the user's choice: a path is the picked file,
        // "fail" and "cancel" are outcomes, and an empty string leaves the choice to the chooser
        // named in the settings.
        PickerPlugin::Install(src);
        auto [method, arg] = ShowAndWait();
        ASSERT_EQ(method, "OnComplete") << arg;
        EXPECT_EQ(arg, tmp_ + "/cache/picked_photo" + c.ext);
        auto img = LoadImageFile(arg);
        ASSERT_TRUE(img) << arg;
        EXPECT_EQ(img->width, c.outW) << c.w << "x" << c.h;
        EXPECT_EQ(img->height, c.outH) << c.w << "x" << c.h;
    }
    // Each Show goes through a native class handle, so a count above zero after five picks would
    // mean that one was not released.
    EXPECT_EQ(NativeBridge::OpenHandles(), 0);
}

TEST_F(PickerTest, FailuresAndCancelAnswerOnFailure) {
    std::ofstream(tmp_ + "/notes.txt") << "not a picture";
    struct Case {
        std::string fake, message;
    } cases[] = {
        {"fail", "Picker failed"},
        {"cancel", "Picking cancelled"},
        {tmp_ + "/missing.jpg", "Cannot read the picked file"},
        {tmp_ + "/notes.txt", "Not a picture"},
    };
    for (auto& c : cases) {
        PickerPlugin::Install(c.fake);
        auto [method, arg] = ShowAndWait();
        EXPECT_EQ(method, "OnFailure") << c.fake;
        EXPECT_NE(arg.find(c.message), std::string::npos) << arg;
    }
    // None of the four cases may leave an output file, not even the one whose source exists but
    // does not decode as a picture.
    EXPECT_FALSE(fs::exists(tmp_ + "/cache/picked_photo.jpg"));
}

// Only the last part of the requested name is kept and the picture's extension is added, so
// "../../escaped" ends up as escaped.jpg inside the cache directory.
TEST_F(PickerTest, TheOutputNameCannotLeaveTheCacheDir) {
    PickerPlugin::Install(Picture("a.jpg", 100, 80));
    auto [method, arg] = ShowAndWait(2048, "../../escaped");
    ASSERT_EQ(method, "OnComplete");
    EXPECT_EQ(arg, tmp_ + "/cache/escaped.jpg");
    EXPECT_FALSE(fs::exists(tmp_ + "/../escaped.jpg"));
}

// Three stages: no class registered, a class whose method throws, and a working class called
// wrongly. In the first two the error has to reach the caller of Show with the handle count back
// at zero.
TEST_F(PickerTest, TheBridgeReleasesTheClassAndPassesCallErrorsOn) {
    PickerPlugin::Uninstall();
    EXPECT_THROW(PickerAndroid().Show("t", "o", 2048), NativeCallError);
    EXPECT_EQ(NativeBridge::OpenHandles(), 0);

    NativeBridge::RegisterStatic(PickerAndroid::PickerClass, "show",
                                 [](const std::vector<NativeArg>&) { throw NativeCallError("plugin broke"); });
    try {
        PickerAndroid().Show("t", "o", 2048);
        ADD_FAILURE() << "no error";
    } catch (const NativeCallError& e) {
        EXPECT_STREQ(e.what(), "plugin broke");
    }
    EXPECT_EQ(NativeBridge::OpenHandles(), 0);

    PickerPlugin::Install("cancel");
    NativeClass cls(PickerAndroid::PickerClass);
    // The handle is open for as long as cls lives, which here is the rest of the test.
    EXPECT_EQ(NativeBridge::OpenHandles(), 1);
    // The right method with too few arguments and a method that does not exist both have to throw.
    EXPECT_THROW(cls.CallStatic("show", {std::string("t")}), NativeCallError);
    EXPECT_THROW(cls.CallStatic("hide", {}), NativeCallError);
}

// Two ways to have no receiver: no object of that name, and an existing object whose component
// returns false for the method. The log is read after a Step, and neither message may show up in
// the receiver's queue.
TEST_F(PickerTest, MessagesWithoutAReceiverAreLogged) {
    NativeBridge::SendMessage("NoSuchObject", "OnComplete", "/x");
    NativeBridge::SendMessage(PickerAndroid::ReceiverObject, "OnSomethingElse", "");
    Engine::Get().Step(1.f / 60.f);
    EXPECT_TRUE(Log::Contains("NoSuchObject.OnComplete has no receiver (no active object of that name)"));
    EXPECT_TRUE(Log::Contains("MediaPicker.OnSomethingElse has no receiver"));
    EXPECT_TRUE(receiver_->got.empty());
}

TEST_F(PickerTest, ChooserRunsWithArgumentsNotThroughAShell) {
    std::string src = Picture("chosen.jpg", 300, 200);
    // The fake prints the path on its standard output, which is how the plugin learns what was
    // chosen.
    FakeTool("zenity", "echo '" + src + "'");
    Settings::Set("picker_chooser", "zenity");
    PickerPlugin::Install("");
    // If this title passed through a shell, the $(...) or the backquotes would run touch and
    // create the marker files. Passed as a plain argument, it arrives unchanged, quotes included,
    // as the second line of args.txt.
    std::string title = "Choose $(touch " + tmp_ + "/pwned) `touch " + tmp_ + "/pwned2`; 'quoted'";
    PickerAndroid().Show(title, PickerAndroid::OutputFileName, 2048);
    auto [method, arg] = WaitAnswer();
    ASSERT_EQ(method, "OnComplete") << arg;
    EXPECT_EQ(arg, tmp_ + "/cache/picked_photo.jpg");
    std::ifstream args(tmp_ + "/args.txt");
    std::string line;
    std::vector<std::string> got;
    while (std::getline(args, line)) got.push_back(line);
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got[0], "--file-selection");
    EXPECT_EQ(got[1], "--title=" + title);
    EXPECT_FALSE(fs::exists(tmp_ + "/pwned"));
    EXPECT_FALSE(fs::exists(tmp_ + "/pwned2"));
}

// "capture" (the camera app) answers as "show" does; a desktop chooser has
// no camera app, so it is not run and the answer is OnUnavailable.
TEST_F(PickerTest, CaptureAnswersAsShowAndDesktopChoosersTakeNoPhotos) {
    // With a picture installed, a capture follows the same path as a pick, including the size
    // limit: 3000x1500 comes back 2048 wide.
    PickerPlugin::Install(Picture("shot.jpg", 3000, 1500));
    PickerAndroid().Capture("Take a Photo ...", PickerAndroid::OutputFileName, 2048);
    auto [m1, a1] = WaitAnswer();
    ASSERT_EQ(m1, "OnComplete") << a1;
    auto img = LoadImageFile(a1);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, 2048);

    FakeTool("zenity", "echo '" + Picture("gallery.jpg", 100, 80) + "'");
    Settings::Set("picker_chooser", "zenity");
    PickerPlugin::Install("");
    PickerAndroid().Capture("Take a Photo ...", PickerAndroid::OutputFileName, 2048);
    auto [m2, a2] = WaitAnswer();
    EXPECT_EQ(m2, "OnUnavailable") << a2;
    // The fake writes args.txt whenever it runs, so a missing file proves that it was not started.
    EXPECT_FALSE(fs::exists(tmp_ + "/args.txt")) << "the gallery's chooser ran for a photo";
    EXPECT_EQ(NativeBridge::OpenHandles(), 0);
}

// The exit code tells the outcomes apart: 1 is the user's cancel and 3 a failure of the program.
// The later cases change the script and the setting without a new Install, so the plugin has to
// look both up at each show.
TEST_F(PickerTest, ChooserCancelAndErrorsBecomeFailures) {
    Settings::Set("picker_chooser", "kdialog");
    FakeTool("kdialog", "exit 1");
    PickerPlugin::Install("");
    auto [m1, a1] = ShowAndWait();
    EXPECT_EQ(m1, "OnFailure");
    EXPECT_EQ(a1, "Picking cancelled");
    // Read before the next show, because the fake overwrites this file when it runs again.
    std::ifstream args(tmp_ + "/args.txt");
    std::string first, second, third;
    std::getline(args, first);
    std::getline(args, second);
    std::getline(args, third);
    EXPECT_EQ(first, "--title");
    EXPECT_EQ(second, "Choose a Photo ...");
    EXPECT_EQ(third, "--getopenfilename");

    FakeTool("kdialog", "exit 3");
    auto [m2, a2] = ShowAndWait();
    EXPECT_EQ(m2, "OnFailure");
    EXPECT_NE(a2.find("kdialog failed"), std::string::npos);

    Settings::Set("picker_chooser", "none");
    auto [m3, a3] = ShowAndWait();
    EXPECT_EQ(m3, "OnUnavailable");
    EXPECT_NE(a3.find("No file chooser"), std::string::npos);
}

TEST_F(PickerTest, ADroppedPictureAnswersTheOpenChooserAndClosesIt) {
    // The sleep is far longer than both the 5 s wait and the 10 s limit checked below, so the test
    // can pass only if the chooser is ended early.
    FakeTool("zenity", "sleep 30; echo /nonexistent");
    Settings::Set("picker_chooser", "zenity");
    PickerPlugin::Install("");
    PickerAndroid().Show("Choose a Photo ...", PickerAndroid::OutputFileName, 1024);
    // A second show while the chooser is open is refused, not stacked.
    PickerAndroid().Show("Choose a Photo ...", PickerAndroid::OutputFileName, 1024);
    // The first answer belongs to the second show, which is refused at once. The first show is
    // still open, hence Busy, and its own answer comes only with the drop.
    auto [m0, a0] = WaitAnswer();
    EXPECT_EQ(m0, "OnFailure");
    EXPECT_EQ(a0, "The picker is already open");
    EXPECT_TRUE(PickerPlugin::Busy());

    auto start = std::chrono::steady_clock::now();
    PickerPlugin::FileDropped(Picture("dropped.png", 2000, 1000, true));
    auto [method, arg] = WaitAnswer();
    ASSERT_EQ(method, "OnComplete") << arg;
    EXPECT_EQ(arg, tmp_ + "/cache/picked_photo.png");
    auto img = LoadImageFile(arg);
    ASSERT_TRUE(img);
    // 1024 was given to the Show that is still open, so the 2000x1000 drop is shrunk to that and
    // not to the usual 2048.
    EXPECT_EQ(img->width, 1024) << "the limit of the open show";
    PickerPlugin::Uninstall();  // joins the chooser's thread: it was killed, not left sleeping
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_TRUE(receiver_->got.empty()) << "the killed chooser does not answer too";
}

// The first drop is answered although nothing was shown, and the installed "cancel" plays no part
// in it. With the receiver's object inactive, the second drop is turned away within the call: the
// plugin is not busy and no frame is needed.
TEST_F(PickerTest, ADropWithNoChooserOpenGoesToTheReceiverOnlyWhereItIsActive) {
    PickerPlugin::Install("cancel");
    PickerPlugin::FileDropped(Picture("d.jpg", 640, 480));
    auto [method, arg] = WaitAnswer();
    EXPECT_EQ(method, "OnComplete");

    receiver_->gameObject()->SetActive(false);
    PickerPlugin::FileDropped(Picture("e.jpg", 640, 480));
    EXPECT_FALSE(PickerPlugin::Busy());
    EXPECT_TRUE(Log::Contains("a dropped file is ignored"));
}

}  // namespace
}  // namespace vp
