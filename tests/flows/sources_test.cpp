// Photo sources in the headless app: the fit box, the quarter turn that
// carries the highlights, the picker's answers through the desktop plugin's
// fake, and the camera's preview scale, capture and switch.
#include <gmock/gmock.h>

#include <fstream>

#include "core/Static_Val.h"
#include "flows/FlowFixture.h"
#include "platform/devices/Devices.h"
#include "kit/FileBrowser.h"
#include "platform/engine/Input.h"
#include "platform/i18n/Localization.h"
#include "platform/files/Paths.h"
#include "platform/image/PictureOps.h"
#include "platform/log/Log.h"
#include "platform/net/UrlLoader.h"
#include "platform/permissions/Permission.h"
#include "platform/picker/PickerPlugin.h"
#include "platform/settings/Settings.h"
#include "recorder/PhotoController.h"
#include "sources/DeviceCameraController.h"
#include "sources/MediaPicker.h"
#include "sources/TextureBridges.h"

namespace {

// Gives each pixel its own index, lowest byte in red, then green, then blue, so a test can tell
// where a pixel went after a turn or mirror. Pixel 1 becomes 1, 0, 0, 255 and pixel 256 becomes 0,
// 1, 0, 255.
vp::Image Numbered(int w, int h) {
    vp::Image img;
    img.width = w;
    img.height = h;
    for (int i = 0; i < w * h; ++i) img.rgba.insert(img.rgba.end(), {uint8_t(i), uint8_t(i >> 8), uint8_t(i >> 16), 255});
    return img;
}

TEST(MediaPickerFit, FillsTheBoxInOneDirection) {
    struct Case {
        float w, h, wantW, wantH;
    };
    // The smaller of the two box-to-picture ratios wins, and the other side follows. For 4000x3000
    // the height limits: 4000 * 833 / 3000 = 1110.67. For 1280x720 the width does: 720 * 1480 /
    // 1280 = 832.5, just under 833. The 500x500 case shows that small pictures are enlarged too.
    for (Case c : {Case{4000, 3000, 1110.67f, 833}, Case{1280, 720, 1480, 832.5f}, Case{500, 500, 833, 833},
                   Case{833, 1480, 468.85f, 833}}) {
        vp::Vec2 s = MediaPicker::Fit(c.w, c.h, 1480, 833);
        EXPECT_NEAR(s.x, c.wantW, 0.01f) << c.w << "x" << c.h;
        EXPECT_NEAR(s.y, c.wantH, 0.01f) << c.w << "x" << c.h;
    }
}

TEST(MediaPickerTurn, TurnsAPictureClockwise) {
    // Pixel 0 is on the left and pixel 1 on the right. A clockwise turn brings the left edge to
    // the top, so index 0 comes first and the red byte of the second pixel, rgba[4], is 1.
    vp::Texture ab(Numbered(2, 1));
    auto turned = MediaPicker::rotateTexture(ab, true);
    ASSERT_EQ(turned->width(), 1);
    ASSERT_EQ(turned->height(), 2);
    EXPECT_EQ(turned->image().rgba[0], 0);  // A on top
    EXPECT_EQ(turned->image().rgba[4], 1);
}

TEST(CameraPreview, ScaleByOrientationFacingAndMirroring) {
    struct Case {
        const char* orientation;
        bool front, mirrored;
        vp::Vec2 want;
    };
    // The signs multiply: LandscapeRight flips both axes, a front camera flips x, and a mirrored
    // picture flips y. In the last row (-1, -1) * (-1, 1) * (1, -1) gives (1, 1).
    for (Case c : {Case{"LandscapeLeft", false, false, {1, 1}}, Case{"LandscapeRight", false, false, {-1, -1}},
                   Case{"LandscapeLeft", true, false, {-1, 1}}, Case{"LandscapeLeft", false, true, {1, -1}},
                   Case{"LandscapeRight", true, true, {1, 1}}}) {
        vp::Vec2 s{7, 7};
        ASSERT_TRUE(DeviceCameraController::PreviewScale(c.orientation, c.front, c.mirrored, s));
        EXPECT_EQ(s, c.want) << c.orientation << " front " << c.front << " mirrored " << c.mirrored;
    }
    // An orientation without an answer returns false and leaves the output as it was; 7 is a value
    // no valid scale has, so any write would show.
    vp::Vec2 s{7, 7};
    EXPECT_FALSE(DeviceCameraController::PreviewScale("Portrait", true, false, s));
    EXPECT_EQ(s, vp::Vec2(7, 7));
}

TEST(CameraPreview, TheTakenPictureIsWhatThePreviewShows) {
    // Unequal sides and distinct pixels keep the two mirrors, the half turn and the untouched
    // picture apart; a square or plain image could hide a mixed-up axis.
    vp::Image f = Numbered(5, 3);
    EXPECT_EQ(DeviceCameraController::CapturedPixels(f, {1, 1}).rgba, f.rgba);
    EXPECT_EQ(DeviceCameraController::CapturedPixels(f, {-1, 1}).rgba, vp::MirrorHorizontal(f).rgba);
    EXPECT_EQ(DeviceCameraController::CapturedPixels(f, {1, -1}).rgba, vp::MirrorVertical(f).rgba);
    // Flipping both axes equals a half turn, built here from two quarter turns so that the
    // expected picture comes by another route.
    vp::Image half = vp::RotateQuarter(vp::RotateQuarter(f, vp::Turn::Clockwise), vp::Turn::Clockwise);
    EXPECT_EQ(DeviceCameraController::CapturedPixels(f, {-1, -1}).rgba, half.rgba);
    // The float colour mirrors come back to the same bytes.
    EXPECT_EQ(TextureBridges::ColorsToImage(TextureBridges::FlipTextureHorizontaltoColor(f), 5, 3).rgba,
              vp::MirrorHorizontal(f).rgba);
}

TEST(CameraPreview, RequestedSizeByQualityLevel) {
    // The size changes between levels 3 and 4, so both sides of that step are listed. Level 6 ends
    // with 0 x 0, the same value the outputs start with.
    for (auto [q, w, h] : std::vector<std::tuple<int, int, int>>{{0, 1280, 720}, {3, 1280, 720}, {4, 1920, 1080},
                                                                 {5, 1920, 1080}, {6, 0, 0}}) {
        int rw = 0, rh = 0;
        DeviceCameraController::RequestedSize(q, rw, rh);
        EXPECT_EQ(rw, w) << q;
        EXPECT_EQ(rh, h) << q;
    }
}

// Fixture for the flows through the Record scene. Reinstall comes before Open, so the scene starts
// with the chosen fakes. After that, Until waits for work done by the picker or loader, while Step
// moves through timed effects.
class SourcesFlow : public FlowFixture {
protected:
    void Open() {
        Load("Record");
        Frames(3);
    }
    // Frames until `cond` holds, letting the workers (picker, loader) finish.
    template <class F>
    bool Until(F cond, int frames = 240) {
        // The condition is tested before each round, so nothing runs if it already holds. The
        // workers are waited for ahead of the frame, which can then pick up their results. At the
        // limit the condition is asked once more, and false tells the caller that it never came
        // true.
        for (int i = 0; i < frames && !cond(); ++i) {
            vp::PickerPlugin::WaitIdle(0.5);
            vp::UrlLoader::WaitIdle(0.5);
            Frames(1);
        }
        return cond();
    }
    void Reinstall(const char* key, const std::string& value) {
        // The setting is stored first, so that it is already in place when the devices are
        // installed again.
        vp::Settings::Set(key, value);
        vp::Devices::Install(true);
    }
    PhotoController* PC() { return PhotoController::Instance(); }
};

TEST_F(SourcesFlow, GalleryPictureOpensTheRecordingView) {
    const std::string pic = dataDir_ + "/in.jpg";
    MakeJpeg(pic, 4000, 3000);
    Reinstall("fake_pick", pic);
    Open();
    Tap("Gallery_Nupi");
    EXPECT_THAT(Events(), ::testing::Contains("choose_from_gallery"));
    ASSERT_TRUE(Until([&] { return Active("Open"); }));
    EXPECT_FALSE(Active("Close"));
    EXPECT_TRUE(Active("AudioController"));
    EXPECT_TRUE(LogHas("Finished Getting Image -> SIZE: "));
    // The plugin honours the 2048 limit; the box is the player's.
    auto* zone = MediaPicker::imagePicker->PhotoZone;
    // 4000x3000 brought down to a longer side of 2048 would be 2048x1536. The size on screen is
    // separate from the texture's, but keeps the same 4:3 shape: 1200x900.
    EXPECT_EQ(zone->texture->width(), 2048);
    EXPECT_NEAR(zone->gameObject()->size.x, 1200.f, 0.01f);
    EXPECT_NEAR(zone->gameObject()->size.y, 900.f, 0.01f);
    EXPECT_FALSE(MediaPicker::isFromCamera);
}

// The picked copy lies in the cache dir; a "%41" in that folder's name used
// to be decoded on the way into the file address, so the picture was not found.
TEST_F(SourcesFlow, APictureInACacheDirNamedWithPercentSignsLoads) {
    // Set before the picker runs, so the picked copy lands in the folder with the percent sign.
    vp::Paths::SetCacheDir(tmp_ + "/cache%41");
    const std::string pic = dataDir_ + "/in.jpg";
    MakeJpeg(pic, 800, 600);
    Reinstall("fake_pick", pic);
    Open();
    Tap("Gallery_Nupi");
    ASSERT_TRUE(Until([&] { return Active("Open"); }));
    auto* zone = MediaPicker::imagePicker->PhotoZone;
    ASSERT_TRUE(zone->texture);
    EXPECT_EQ(zone->texture->width(), 800);
    EXPECT_FALSE(LogHas("Failed to load texture url:"));
}

TEST_F(SourcesFlow, FailureAndCancelKeepTheSourceChoice) {
    for (const char* answer : {"fail", "cancel"}) {
        SCOPED_TRACE(answer);
        // Both answers share one test and one log; without clearing it, the warning from "fail"
        // would satisfy the check for "cancel".
        vp::Log::Clear();
        Reinstall("fake_pick", answer);
        Open();
        Tap("Gallery_Nupi");
        Step(0.9f);
        EXPECT_TRUE(Active("LoadingPanel"));
        // The result is not checked here: this gives the picker up to 30 frames to finish, and the
        // expectations after the next step decide.
        Until([&] { return vp::Log::Lines().size() > 0 && !vp::PickerPlugin::Busy(); }, 30);
        Step(3.f);
        EXPECT_TRUE(Active("Close"));
        EXPECT_FALSE(Active("Open"));
        EXPECT_FALSE(Active("LoadingPanel"));
        bool warned = false;
        for (auto& l : vp::Log::Lines()) warned |= l.level == vp::LogLevel::Warning;
        EXPECT_TRUE(warned);
    }
}

TEST_F(SourcesFlow, APictureArrivingWhileVoicingIsIgnored) {
    Open();
    const std::string pic = dataDir_ + "/a.jpg";
    MakeJpeg(pic, 800, 600);
    // Hands the path straight to the completion handler, so this test needs neither the gallery
    // button nor a fake answer.
    MediaPicker::imagePicker->OnComplete(pic);
    ASSERT_TRUE(Until([&] { return Active("Open"); }));
    // Keeps hold of the first texture, so the later comparison asks whether it is still the same
    // object and not just a similar picture.
    auto shown = MediaPicker::imagePicker->PhotoZone->texture;
    const std::string other = dataDir_ + "/b.jpg";
    MakeJpeg(other, 600, 800);
    MediaPicker::imagePicker->OnComplete(other);
    Step(0.5f);
    EXPECT_EQ(MediaPicker::imagePicker->PhotoZone->texture, shown) << "the clips' photo stays";
    EXPECT_TRUE(LogHas("A picture arrived while a photo is being voiced"));
}

TEST_F(SourcesFlow, ABrokenPictureIsReportedAndTheChoiceStays) {
    Open();
    const std::string bad = dataDir_ + "/bad.jpg";
    // The name ends in .jpg but the content is text, so the file is found and the failure comes
    // from reading it as a picture.
    std::ofstream(bad) << "not a picture";
    MediaPicker::imagePicker->OnComplete(bad);
    Until([&] { return LogHas("Failed to load texture url:"); }, 60);
    EXPECT_TRUE(LogHas("Failed to load texture url:file://" + bad));
    EXPECT_TRUE(Active("Close"));
}

TEST_F(SourcesFlow, TurningCarriesTheHighlights) {
    Open();
    const std::string pic = dataDir_ + "/wide.jpg";
    MakeJpeg(pic, 1480, 833);
    MediaPicker::imagePicker->OnComplete(pic);
    ASSERT_TRUE(Until([&] { return Active("Open"); }));
    Frames(2);
    auto* mp = MediaPicker::imagePicker;
    // Makes the box and the shown size match the 1480x833 picture, one unit per pixel, so the
    // expected numbers below can be worked out by hand.
    mp->ImageRectWidth = 1480;
    mp->ImageRectHeight = 833;
    mp->PhotoZone->gameObject()->size = {1480, 833};
    // Two clips, their highlights placed.
    for (int x : {1060, 700}) {
        // A press held for 0.8 and then released makes one clip with its highlight; the pause
        // after it separates the two recordings.
        Run("press " + std::to_string(x) + " 490");
        Step(0.8f);
        Run("release");
        Step(0.6f);
    }
    Step(1.6f);
    ASSERT_EQ(PC()->Highlights.size(), 2u);
    // A hand-set point makes the turn easy to follow. Clockwise, (x, y) becomes (y, -x), scaled by
    // the change in size, 468.85 / 833 = 0.563. So (100, 50) goes to (50, -100) and then to (28.1,
    // -56.3).
    PC()->Highlights[0]->localPosition = {100, 50};
    mp->TurnPhoto();
    vp::Vec2 size = mp->PhotoZone->gameObject()->size;
    EXPECT_NEAR(size.x, 468.85f, 0.05f);
    EXPECT_NEAR(size.y, 833.f, 0.01f);
    EXPECT_EQ(mp->PhotoZone->texture->width(), 833);
    vp::Vec2 p = PC()->Highlights[0]->localPosition;
    EXPECT_NEAR(p.x, 28.1f, 0.05f);
    EXPECT_NEAR(p.y, -56.3f, 0.05f);
    // The clip keeps its own copy of the position, which must move along with the highlight on
    // screen, or the two would disagree after a turn.
    auto& clip = PC()->CurrentPhoto->AudioInfos[0];
    EXPECT_NEAR(clip->AudioPosition.x, p.x, 1e-4);
    EXPECT_NEAR(clip->AudioPosition.y, p.y, 1e-4);
    EXPECT_THAT(Events(), ::testing::Contains("photo_rotate_button"));
    vp::Vec2 second = PC()->Highlights[1]->localPosition;
    (void)second;
    // Three more turns complete the circle: about (-100, -50), then (-28.1, 56.3), then (100, 50)
    // again. The shrinking and growing cancel out, so neither the point nor the picture's size may
    // drift.
    for (int i = 0; i < 3; ++i) mp->TurnPhoto();
    EXPECT_NEAR(PC()->Highlights[0]->localPosition.x, 100.f, 0.01f);
    EXPECT_NEAR(PC()->Highlights[0]->localPosition.y, 50.f, 0.01f);
    EXPECT_EQ(mp->PhotoZone->texture->width(), 1480);
    EXPECT_NEAR(mp->PhotoZone->gameObject()->size.x, 1480.f, 0.01f);
}

TEST_F(SourcesFlow, CameraStartsFacingTheParentAndTakesThePictureAsPreviewed) {
    Open();
    Tap("Camera_Nupi");
    EXPECT_TRUE(MediaPicker::isFromCamera);
    EXPECT_THAT(Events(), ::testing::Contains("take_photo"));
    Step(1.6f);
    ASSERT_TRUE(Active("CameraPanel"));
    auto* cam = DeviceCameraController::Instance();
    ASSERT_TRUE(cam && cam->WebCam);
    EXPECT_TRUE(cam->isFrontFacing);
    EXPECT_EQ(cam->WebCam->requestedFPS(), 25);
    // The panel is open but the camera is still starting; the capture button stays locked until
    // the loading sign goes.
    EXPECT_TRUE(Active("CameraLoading"));
    EXPECT_FALSE(cam->Capture_Button->interactable);
    Step(0.8f);
    EXPECT_FALSE(Active("CameraLoading"));
    EXPECT_TRUE(cam->Capture_Button->interactable);
    EXPECT_TRUE(Active("ChangeCamera_Button"));
    // Front camera in landscape-left: mirrored left to right, like a mirror.
    auto* preview = cam->PhotoZone;
    EXPECT_EQ(preview->gameObject()->localScale, vp::Vec2(-1, 1));
    EXPECT_EQ(preview->texture.get(), cam->WebCam->texture().get()) << "the preview shares the camera's picture";
    // The frame is copied before the capture, to have the unmirrored pixels to compare with. The
    // preview mirrors through its scale of -1, while the taken picture must have the mirroring in
    // its bytes.
    vp::Image frame = cam->WebCam->GetPixels();
    cam->CaptureButton();
    ASSERT_TRUE(Static_Val::CapturedImage);
    EXPECT_EQ(Static_Val::CapturedImage->image().rgba, vp::MirrorHorizontal(frame).rgba);
    Frames(2);
    EXPECT_FALSE(Active("CameraPanel"));
    EXPECT_TRUE(Active("Open"));
    EXPECT_EQ(MediaPicker::imagePicker->PhotoZone->texture, Static_Val::CapturedImage);
}

TEST_F(SourcesFlow, SwitchingGoesToTheBackCameraAndBack) {
    Open();
    // Calls the picker's method directly instead of tapping the button, so a shorter wait is
    // enough before the camera is there.
    MediaPicker::imagePicker->Capture();
    Step(0.8f);
    auto* cam = DeviceCameraController::Instance();
    ASSERT_TRUE(cam);
    cam->ChangeCameraButton();
    Frames(2);
    EXPECT_FALSE(cam->isFrontFacing);
    EXPECT_EQ(cam->PhotoZone->gameObject()->localScale, vp::Vec2(1, 1));
    cam->ChangeCameraButton();
    Frames(2);
    EXPECT_TRUE(cam->isFrontFacing);
}

TEST_F(SourcesFlow, OneBackCameraHidesTheSwitch) {
    // With a back camera alone, the usual front-facing start falls back to it, and there is
    // nothing to switch to.
    Reinstall("fake_camera", "pattern:back");
    Open();
    MediaPicker::imagePicker->Capture();
    Step(0.8f);
    auto* cam = DeviceCameraController::Instance();
    ASSERT_TRUE(cam && cam->WebCam);
    EXPECT_FALSE(cam->isFrontFacing);
    EXPECT_FALSE(Active("ChangeCamera_Button"));
}

TEST_F(SourcesFlow, QualityFourAsksFullHdAndTakesWhatTheCameraGives) {
    vp::Settings::Set("quality_level", "4");
    // The fake gives less than level 4 asks for. The request stays at 1920x1080, but the taken
    // picture has the camera's real size, so code after it must not count on the requested one.
    Reinstall("fake_camera_size", "1280x720");
    Open();
    MediaPicker::imagePicker->Capture();
    Step(0.8f);
    auto* cam = DeviceCameraController::Instance();
    ASSERT_TRUE(cam && cam->WebCam);
    EXPECT_EQ(cam->WebCam->requestedWidth(), 1920);
    EXPECT_EQ(cam->WebCam->requestedHeight(), 1080);
    cam->CaptureButton();
    ASSERT_TRUE(Static_Val::CapturedImage);
    EXPECT_EQ(Static_Val::CapturedImage->width(), 1280);
    EXPECT_EQ(Static_Val::CapturedImage->height(), 720);
}

TEST_F(SourcesFlow, NoCameraClosesThePanelAndAsksForThePermission) {
    // Two obstacles in turn: the first Capture ends at the permission request, which is granted
    // within a few frames, and the second gets past it and finds no camera.
    vp::Settings::Set("permission_camera", "ask");
    Reinstall("fake_camera", "none");
    Open();
    // Without the permission the camera button only asks for it.
    MediaPicker::imagePicker->Capture();
    Frames(1);
    EXPECT_FALSE(Active("CameraPanel"));
    EXPECT_EQ(vp::Permission::RequestCount(vp::Permission::Camera), 1);
    Frames(2);
    ASSERT_TRUE(vp::Permission::HasUserAuthorizedPermission(vp::Permission::Camera));
    MediaPicker::imagePicker->Capture();
    Frames(2);
    EXPECT_TRUE(LogHas("No Available Camera !"));
    EXPECT_FALSE(Active("CameraPanel"));
}

// The Exif block of a phone's portrait photo (orientation 6), put after
// the start marker of `path`.
void TagPortrait(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string jpg{std::istreambuf_iterator<char>(in), {}};
    // The length is passed because the text contains zero bytes; without it the string would end
    // at the first one.
    const std::string tiff("MM\0\x2a\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0\x06\0\0\0\0\0\0", 26);
    const std::string body = std::string("Exif\0\0", 6) + tiff;
    // The segment's length counts its own two bytes but not the marker: 6 + 26 + 2 = 34, written
    // high byte first as 0 and 34.
    const std::string seg = std::string("\xff\xe1") + char((body.size() + 2) >> 8) + char((body.size() + 2) & 255) + body;
    // The file must already be a JPEG, as its first two bytes are kept in front of the new block;
    // with fewer than two bytes substr would throw.
    std::ofstream(path, std::ios::binary) << jpg.substr(0, 2) + seg + jpg.substr(2);
}

// With no desktop chooser the gallery opens the app's own browser: a folder
// is opened and left, and a phone's portrait photo arrives upright.
TEST_F(SourcesFlow, WithoutAChooserTheGalleryOpensTheAppsBrowser) {
    const std::string pictures = tmp_ + "/Pictures";
    MakeJpeg(pictures + "/Trip/phone.jpg", 800, 600);
    TagPortrait(pictures + "/Trip/phone.jpg");
    MakeJpeg(pictures + "/garden.jpg", 640, 480);
    std::ofstream(pictures + "/notes.txt") << "not shown";
    vp::Settings::Set("browse_pictures", pictures);
    Reinstall("fake_pick", "none");
    Open();
    Tap("Gallery_Nupi");
    ASSERT_TRUE(Until([&] { return Active("FileBrowser"); }));
    EXPECT_FALSE(Active("BrowserUp")) << "nothing above the place";
    const auto entries = FileBrowser::List(pictures, FileBrowser::Kind::Pictures);
    // Two entries out of three: the folder comes first, then the picture, and notes.txt is left
    // out.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_TRUE(entries[0].folder);
    EXPECT_EQ(entries[1].name, "garden.jpg");
    Tap("BrowserFolder");
    Frames(2);
    ASSERT_TRUE(Active("BrowserUp"));
    Tap("BrowserUp");
    Frames(2);
    EXPECT_FALSE(Active("BrowserUp"));
    // Goes into the folder a second time, so the picture tapped next is phone.jpg and not
    // garden.jpg. Its 800x600 pixels arrive as 600x800 once turned upright.
    Tap("BrowserFolder");
    Frames(2);
    Tap("BrowserPicture");
    ASSERT_TRUE(Until([&] { return Active("Open"); }));
    EXPECT_FALSE(Active("FileBrowser"));
    auto* zone = MediaPicker::imagePicker->PhotoZone;
    EXPECT_EQ(zone->texture->width(), 600);
    EXPECT_EQ(zone->texture->height(), 800);
    EXPECT_TRUE(LogHas("Picked picture turned upright (Exif orientation 6)"));
}

// A tap on the camera while the gallery opens (and the other way round)
// used to open both, and the picked photo was then saved as a camera photo.
TEST_F(SourcesFlow, TheSourceButtonsTakeNoTapWhileOneIsOpening) {
    const std::string pic = dataDir_ + "/in.jpg";
    MakeJpeg(pic, 800, 600);
    Reinstall("fake_pick", pic);
    Open();
    Tap("Gallery_Nupi");
    // Short enough that the gallery is still opening when the other two buttons are tapped.
    Step(0.3f);
    Tap("Camera_Nupi");
    Tap("BrowseButton");
    ASSERT_TRUE(Until([&] { return Active("Open"); }));
    // Extra time for a camera panel or browser that a wrongly accepted tap might open late.
    Step(2.f);
    EXPECT_FALSE(Active("CameraPanel"));
    EXPECT_FALSE(Active("FileBrowser"));
    EXPECT_THAT(Events(), ::testing::Not(::testing::Contains("take_photo")));
    EXPECT_FALSE(MediaPicker::isFromCamera);
    // Back on the choice, the buttons take taps again.
    Tap("CancelButton");
    Frames(2);
    Tap("Camera_Nupi");
    Step(1.6f);
    EXPECT_TRUE(Active("CameraPanel"));
    EXPECT_TRUE(MediaPicker::isFromCamera);
}

// What cannot be used says so on the source choice, in the family's language.
TEST_F(SourcesFlow, WhatCannotBeUsedSaysSoOnScreen) {
    const std::string bad = dataDir_ + "/bad.jpg";
    std::ofstream(bad) << "not a picture";
    const struct {
        const char* setting;
        const char* value;
        const char* button;
        const char* en;
        const char* de;
    } cases[] = {
        {"fake_camera", "none", "Camera_Nupi", "No camera found", "Keine Kamera gefunden"},
        {"permission_camera", "refuse", "Camera_Nupi", "The camera is not allowed", "Die Kamera ist nicht erlaubt"},
        {"fake_pick", "fail", "Gallery_Nupi", "This picture cannot be opened", "Dieses Bild"},
        {"fake_pick", bad.c_str(), "Gallery_Nupi", "This picture cannot be opened", "Dieses Bild"},
    };
    for (const char* lang : {"en", "de"})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(lang) + " " + c.setting + "=" + c.value);
            vp::Localization::SetLanguage(lang);
            // Permission and camera go back to working values before the row's own setting is
            // applied, so a refusal or missing camera from an earlier row cannot cause this row's
            // notice. The picker's answer needs no reset, because the camera rows do not use it.
            vp::Settings::Set("permission_camera", "granted");
            vp::Settings::Set("fake_camera", "pattern");
            Reinstall(c.setting, c.value);
            Open();
            EXPECT_FALSE(Active("SourceNotice"));
            Tap(c.button);
            // Waits for the notice without judging the result; the assertion that follows stops
            // the test if it did not appear.
            Until([&] { return Active("SourceNotice"); }, 200);
            ASSERT_TRUE(Active("SourceNotice"));
            Run(std::string("expect-text @SourceNotice ") + (std::string(lang) == "de" ? c.de : c.en));
            EXPECT_FALSE(Active("CameraPanel"));
            EXPECT_FALSE(Active("Open"));
            // Half a second past the notice's own time, so it must have gone by itself without a
            // tap.
            Step(MediaPicker::kNoticeTime + 0.5f);
            EXPECT_FALSE(Active("SourceNotice"));
        }
    vp::Localization::SetLanguage("");
}

}  // namespace
