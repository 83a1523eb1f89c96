// The picker bridge and the desktop plugin: answers by name for a picture, a
// failure and a cancel, the size limit, the output file, the class handle,
// choosers run without a shell, and dropped files.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/files/Paths.h"
#include "platform/image/Image.h"
#include "platform/log/Log.h"
#include "platform/native/NativeBridge.h"
#include "platform/picker/PickerAndroid.h"
#include "platform/picker/PickerPlugin.h"
#include "platform/settings/Settings.h"

namespace vp {
namespace fs = std::filesystem;
namespace {

// Tests the picker from the Show call to the answer that arrives by object name at a receiver
// component. Show hands over to the plugin, which gets a file from a fixed fake answer, a chooser
// program, the desktop portal or a drop, writes it to the cache directory and queues a message;
// Engine::Step then delivers that message on the test's thread. Chooser programs are played by
// shell scripts on PATH, the portal by a small D-Bus service on a private bus. Plugin, world,
// settings and environment variables are shared by the whole process, so the fixture sets them up
// and puts them back.
struct Receiver : Component, MessageReceiver {
    std::vector<std::pair<std::string, std::string>> got;
    bool OnNativeMessage(const std::string& method, const std::string& arg) override {
        if (method != "OnComplete" && method != "OnFailure") return false;
        got.emplace_back(method, arg);
        return true;
    }
};

class PickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
        Settings::Clear();
        World::Get().Clear();
        // The process id keeps test processes running side by side apart; remove_all clears what
        // an earlier process with the same id may have left.
        tmp_ = (fs::temp_directory_path() / ("vp_picker_" + std::to_string(::getpid()))).string();
        fs::remove_all(tmp_);
        fs::create_directories(tmp_ + "/cache");
        Paths::SetCacheDir(tmp_ + "/cache");
        // Answers are addressed by object name, so the receiver must sit on an object called
        // ReceiverObject. The world owns it, and the pointer is valid only until the world is
        // cleared.
        receiver_ = GameObject::Create(PickerAndroid::ReceiverObject)->AddComponent<Receiver>();
        oldPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    }
    void TearDown() override {
        // Uninstall comes first because it joins the chooser's thread. After that nothing can
        // queue another message, so clearing the messages and then the world leaves no answer for
        // a receiver that is gone.
        PickerPlugin::Uninstall();
        NativeBridge::ClearMessages();
        World::Get().Clear();
        Settings::Clear();
        setenv("PATH", oldPath_.c_str(), 1);
        fs::remove_all(tmp_);
    }
    // Makes a plain one-colour picture, since the tests look only at size and format. The caller
    // must give a name whose extension matches png, as it is not checked here.
    std::string Picture(const std::string& name, int w, int h, bool png = false) {
        Image img;
        img.width = w;
        img.height = h;
        img.rgba.assign(size_t(w) * h * 4, 200);
        auto bytes = png ? EncodePng(img) : EncodeJpeg(img, 80);
        std::string path = tmp_ + "/" + name;
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before its path is returned.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }
    // Shows the picker and runs frames until it answers (or 5 s of wall time).
    std::pair<std::string, std::string> ShowAndWait(int maxSize = 2048, const std::string& out = PickerAndroid::OutputFileName) {
        PickerAndroid().Show("Choose a Photo ...", out, maxSize);
        return WaitAnswer();
    }
    // Takes the oldest answer and leaves later ones in place, so a test that expects two answers
    // calls this twice.
    std::pair<std::string, std::string> WaitAnswer() {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (receiver_->got.empty() && std::chrono::steady_clock::now() < until) {
            // The wait gives a worker thread up to 50 ms to finish; the step is what delivers the
            // queued message. Without the step, got would stay empty until the time limit.
            PickerPlugin::WaitIdle(0.05);
            Engine::Get().Step(1.f / 60.f);
        }
        // A value no plugin method uses, so a missing answer fails the caller's comparison instead
        // of hanging the test.
        if (receiver_->got.empty()) return {"(none)", ""};
        auto a = receiver_->got.front();
        receiver_->got.erase(receiver_->got.begin());
        return a;
    }
    // A stand-in chooser program on PATH that records its arguments.
    void FakeTool(const std::string& name, const std::string& body) {
        std::string dir = tmp_ + "/bin";
        fs::create_directories(dir);
        // The script writes one argument a line before running the body, so the arguments are
        // recorded even if the body fails or is killed. Each run overwrites the file.
        std::ofstream(dir + "/" + name) << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > " << tmp_
                                        << "/args.txt\n" << body << "\n";
        chmod((dir + "/" + name).c_str(), 0755);
        // The script's directory goes first so that it wins over an installed program of the same
        // name; the system directories stay for commands such as sleep.
        setenv("PATH", (dir + ":/usr/bin:/bin").c_str(), 1);
    }
    std::string tmp_, oldPath_;
    Receiver* receiver_ = nullptr;
};

TEST_F(PickerTest, APickedPictureIsWrittenWithinTheSizeLimitAndAnsweredByName) {
    // With the limit of 2048 the longer side decides the scale. 4000 x 3000 is scaled by 0.512 to
    // 2048 x 1536; 1000 x 3000 by about 0.6827, which makes the width 682.67 and rounds to 683.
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
        PickerPlugin::Install(src);
        auto [method, arg] = ShowAndWait();
        ASSERT_EQ(method, "OnComplete") << arg;
        // The name passed to Show has no extension; the answer's extension follows the format of
        // the picked picture.
        EXPECT_EQ(arg, tmp_ + "/cache/picked_photo" + c.ext);
        auto img = LoadImageFile(arg);
        ASSERT_TRUE(img) << arg;
        EXPECT_EQ(img->width, c.outW) << c.w << "x" << c.h;
        EXPECT_EQ(img->height, c.outH) << c.w << "x" << c.h;
    }
    EXPECT_EQ(NativeBridge::OpenHandles(), 0);
}

TEST_F(PickerTest, FailuresAndCancelAnswerOnFailure) {
    // This file exists and can be read, so it fails at decoding, while missing.jpg in the table
    // already fails at reading.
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
    // SetUp made the cache directory empty, so a file here could only come from one of the failed
    // picks.
    EXPECT_FALSE(fs::exists(tmp_ + "/cache/picked_photo.jpg"));
}

TEST_F(PickerTest, TheOutputNameCannotLeaveTheCacheDir) {
    PickerPlugin::Install(Picture("a.jpg", 100, 80));
    // Only the last part of the name is kept: "../../escaped" becomes "escaped" and gets the
    // picture's extension.
    auto [method, arg] = ShowAndWait(2048, "../../escaped");
    ASSERT_EQ(method, "OnComplete");
    EXPECT_EQ(arg, tmp_ + "/cache/escaped.jpg");
    // This is where the name would lead if it were joined to the cache directory unchanged: two
    // levels up from cache.
    EXPECT_FALSE(fs::exists(tmp_ + "/../escaped.jpg"));
}

TEST_F(PickerTest, TheBridgeReleasesTheClassAndPassesCallErrorsOn) {
    PickerPlugin::Uninstall();
    // With the plugin uninstalled the call has no target. The handle must be released although
    // Show leaves by an exception, which the count of 0 then shows.
    EXPECT_THROW(PickerAndroid().Show("t", "o", 2048), NativeCallError);
    EXPECT_EQ(NativeBridge::OpenHandles(), 0);

    // Replaces the plugin's method with one that throws, to check that the message passes through
    // the bridge unchanged.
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
    // The handle is held as long as cls lives, so the count is 1 here and not 0.
    NativeClass cls(PickerAndroid::PickerClass);
    EXPECT_EQ(NativeBridge::OpenHandles(), 1);
    // Two different call errors: a known method with too few arguments, and a method that was
    // never registered.
    EXPECT_THROW(cls.CallStatic("show", {std::string("t")}), NativeCallError);
    EXPECT_THROW(cls.CallStatic("hide", {}), NativeCallError);
}

TEST_F(PickerTest, MessagesWithoutAReceiverAreLogged) {
    // SendMessage only queues; the step below tries the delivery and logs the failure. The first
    // message has no object of that name, the second finds its object but OnNativeMessage returns
    // false for the method.
    NativeBridge::SendMessage("NoSuchObject", "OnComplete", "/x");
    NativeBridge::SendMessage(PickerAndroid::ReceiverObject, "OnSomethingElse", "");
    Engine::Get().Step(1.f / 60.f);
    EXPECT_TRUE(Log::Contains("NoSuchObject.OnComplete has no receiver (no active object of that name)"));
    EXPECT_TRUE(Log::Contains("MediaPicker.OnSomethingElse has no receiver"));
    EXPECT_TRUE(receiver_->got.empty());
}

TEST_F(PickerTest, ChooserRunsWithArgumentsNotThroughAShell) {
    std::string src = Picture("chosen.jpg", 300, 200);
    // The script prints the path of the picture, as the real program does with the user's choice
    // on its standard output.
    FakeTool("zenity", "echo '" + src + "'");
    Settings::Set("picker_chooser", "zenity");
    PickerPlugin::Install("");
    // A shell would run the two touch commands and strip the quotes. Passed as a plain argument,
    // the title arrives unchanged and neither file appears.
    std::string title = "Choose $(touch " + tmp_ + "/pwned) `touch " + tmp_ + "/pwned2`; 'quoted'";
    PickerAndroid().Show(title, PickerAndroid::OutputFileName, 2048);
    auto [method, arg] = WaitAnswer();
    ASSERT_EQ(method, "OnComplete") << arg;
    EXPECT_EQ(arg, tmp_ + "/cache/picked_photo.jpg");
    std::ifstream args(tmp_ + "/args.txt");
    std::string line;
    std::vector<std::string> got;
    while (std::getline(args, line)) got.push_back(line);
    // Guards the two index reads below, which would run past the end if the script had recorded
    // fewer lines.
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got[0], "--file-selection");
    EXPECT_EQ(got[1], "--title=" + title);
    EXPECT_FALSE(fs::exists(tmp_ + "/pwned"));
    EXPECT_FALSE(fs::exists(tmp_ + "/pwned2"));
}

TEST_F(PickerTest, ChooserCancelAndErrorsBecomeFailures) {
    Settings::Set("picker_chooser", "kdialog");
    // Exit status 1 counts as the user's cancel; the status 3 used further down counts as an error
    // of the program.
    FakeTool("kdialog", "exit 1");
    PickerPlugin::Install("");
    auto [m1, a1] = ShowAndWait();
    EXPECT_EQ(m1, "OnFailure");
    EXPECT_EQ(a1, "Picking cancelled");
    // Read before the script runs again, because the next run overwrites args.txt.
    std::ifstream args(tmp_ + "/args.txt");
    std::string first, second, third;
    std::getline(args, first);
    std::getline(args, second);
    std::getline(args, third);
    // Here the title is an argument of its own after --title, unlike the joined --title= form
    // checked for zenity.
    EXPECT_EQ(first, "--title");
    EXPECT_EQ(second, "Choose a Photo ...");
    EXPECT_EQ(third, "--getopenfilename");

    FakeTool("kdialog", "exit 3");
    auto [m2, a2] = ShowAndWait();
    EXPECT_EQ(m2, "OnFailure");
    EXPECT_NE(a2.find("kdialog failed"), std::string::npos);

    // The plugin is not installed again, so the setting has to be read at each show.
    Settings::Set("picker_chooser", "none");
    auto [m3, a3] = ShowAndWait();
    EXPECT_EQ(m3, "OnFailure");
    EXPECT_NE(a3.find("No file chooser"), std::string::npos);
}

TEST_F(PickerTest, ADroppedPictureAnswersTheOpenChooserAndClosesIt) {
    // The 30 s are longer than WaitAnswer's 5 s and the 10 s limit at the end, so the script
    // cannot end by itself during the test. The path it would print does not exist and would give
    // a failure.
    FakeTool("zenity", "sleep 30; echo /nonexistent");
    Settings::Set("picker_chooser", "zenity");
    PickerPlugin::Install("");
    PickerAndroid().Show("Choose a Photo ...", PickerAndroid::OutputFileName, 1024);
    // A second show while the chooser is open is refused, not stacked.
    PickerAndroid().Show("Choose a Photo ...", PickerAndroid::OutputFileName, 1024);
    // This answer belongs to the second show. The first one is still waiting for its chooser,
    // hence Busy below.
    auto [m0, a0] = WaitAnswer();
    EXPECT_EQ(m0, "OnFailure");
    EXPECT_EQ(a0, "The picker is already open");
    EXPECT_TRUE(PickerPlugin::Busy());

    auto start = std::chrono::steady_clock::now();
    // 2000 x 1000 shrinks to 1024 wide, because the drop uses the limit given to the waiting show
    // and not the usual 2048.
    PickerPlugin::FileDropped(Picture("dropped.png", 2000, 1000, true));
    auto [method, arg] = WaitAnswer();
    ASSERT_EQ(method, "OnComplete") << arg;
    EXPECT_EQ(arg, tmp_ + "/cache/picked_photo.png");
    auto img = LoadImageFile(arg);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, 1024) << "the limit of the open show";
    PickerPlugin::Uninstall();  // joins the chooser's thread: it was killed, not left sleeping
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_TRUE(receiver_->got.empty()) << "the killed chooser does not answer too";
}

TEST_F(PickerTest, ADropWithNoChooserOpenGoesToTheReceiverOnlyWhereItIsActive) {
    PickerPlugin::Install("cancel");
    // No show is waiting, yet the picture is processed and answered just like a picked one.
    PickerPlugin::FileDropped(Picture("d.jpg", 640, 480));
    auto [method, arg] = WaitAnswer();
    EXPECT_EQ(method, "OnComplete");

    // An inactive object cannot take messages, so the drop is refused before any work starts; that
    // is why Busy is false right after it.
    receiver_->gameObject()->SetActive(false);
    PickerPlugin::FileDropped(Picture("e.jpg", 640, 480));
    EXPECT_FALSE(PickerPlugin::Busy());
    EXPECT_TRUE(Log::Contains("a dropped file is ignored"));
}

}  // namespace
}  // namespace vp

// The desktop portal, played by a small service on a private session bus.
#include <dbus/dbus.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <mutex>

// POSIX leaves it to the program to declare this; Start passes it on so the daemon gets the test's
// environment.
extern char** environ;

namespace vp {
namespace {

// Plays the portal for one test: Start launches a bus, points DBUS_SESSION_BUS_ADDRESS at it and
// claims the portal's name, then a thread answers requests until the destructor stops it. The
// object must outlive the shows that use its bus, since the destructor ends the daemon and changes
// the address again.
class FakePortal {
public:
    // Pick answers with response 0 and the URI, Cancel with response 1 and an empty list. Never
    // accepts the request but sends no response, so the dialog stays open.
    enum Mode { Pick, Cancel, Never };

    // Starts a session bus of our own and the portal on it; false when this
    // machine has no dbus-daemon.
    bool Start(Mode mode, std::string uri, bool claimName = true) {
        mode_ = mode;
        uri_ = std::move(uri);
        int out[2];
        if (pipe(out) != 0) return false;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_addclose(&fa, out[0]);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        // --print-address=1 writes the bus address to descriptor 1, which is the pipe. --nofork
        // keeps the daemon in the spawned process, so daemon_ is the id to kill and wait for.
        const char* argv[] = {"dbus-daemon", "--session", "--nofork", "--print-address=1", nullptr};
        int rc = posix_spawnp(&daemon_, "dbus-daemon", &fa, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&fa);
        // The parent must give up its write end; otherwise the read loop would never see the end
        // of the pipe if the daemon quit without printing an address.
        close(out[1]);
        if (rc != 0) {
            close(out[0]);
            return false;
        }
        std::string addr;
        char ch;
        while (read(out[0], &ch, 1) == 1 && ch != '\n') addr += ch;
        close(out[0]);
        if (addr.empty()) return false;
        oldAddr_ = std::getenv("DBUS_SESSION_BUS_ADDRESS") ? std::getenv("DBUS_SESSION_BUS_ADDRESS") : "";
        setenv("DBUS_SESSION_BUS_ADDRESS", addr.c_str(), 1);

        // A private connection may be closed by its user, as the destructor does; libdbus forbids
        // that for shared ones.
        conn_ = dbus_connection_open_private(addr.c_str(), nullptr);
        if (!conn_ || !dbus_bus_register(conn_, nullptr)) return false;
        // Leaves a running bus that nobody serves as a portal, for the test of a missing portal.
        if (!claimName) return true;
        // The name is owned before Start returns, so a picker asking right afterwards finds the
        // portal. Requests arriving before the thread runs wait in the connection.
        if (dbus_bus_request_name(conn_, "org.freedesktop.portal.Desktop", 0, nullptr) !=
            DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER)
            return false;
        thread_ = std::thread([this] { Serve(); });
        return true;
    }
    ~FakePortal() {
        // The thread uses conn_, so it is stopped and joined before the connection is closed. The
        // daemon goes last and is waited for, so that no zombie process remains.
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (conn_) {
            dbus_connection_close(conn_);
            dbus_connection_unref(conn_);
        }
        if (daemon_ > 0) {
            kill(daemon_, SIGTERM);
            waitpid(daemon_, nullptr, 0);
        }
        if (oldAddr_.empty()) unsetenv("DBUS_SESSION_BUS_ADDRESS");
        else setenv("DBUS_SESSION_BUS_ADDRESS", oldAddr_.c_str(), 1);
    }
    std::string title() {
        std::lock_guard l(m_);
        return title_;
    }
    bool filtersSeen() const { return filters_; }
    bool closed() const { return closed_; }

private:
    void Serve() {
        // The 50 ms timeout bounds how long the thread takes to notice stop_. The call returns
        // false once the connection is lost, which also ends the loop.
        while (!stop_ && dbus_connection_read_write(conn_, 50)) {
            while (DBusMessage* m = dbus_connection_pop_message(conn_)) {
                if (dbus_message_is_method_call(m, "org.freedesktop.portal.FileChooser", "OpenFile")) OpenFile(m);
                else if (dbus_message_is_method_call(m, "org.freedesktop.portal.Request", "Close")) closed_ = true;
                // A popped message belongs to the caller, so it is released after handling,
                // whether it was one of the two known calls or not.
                dbus_message_unref(m);
            }
        }
    }
    // The arguments come in the order parent window, title, options, the last a dictionary of
    // string to variant. The strings read from them point into the message and are copied before
    // Serve releases it.
    void OpenFile(DBusMessage* m) {
        DBusMessageIter it, dict;
        dbus_message_iter_init(m, &it);
        const char* parent;
        const char* title;
        dbus_message_iter_get_basic(&it, &parent);
        dbus_message_iter_next(&it);
        dbus_message_iter_get_basic(&it, &title);
        dbus_message_iter_next(&it);
        std::string token;
        dbus_message_iter_recurse(&it, &dict);
        while (dbus_message_iter_get_arg_type(&dict) == DBUS_TYPE_DICT_ENTRY) {
            DBusMessageIter e, v;
            dbus_message_iter_recurse(&dict, &e);
            const char* key;
            dbus_message_iter_get_basic(&e, &key);
            dbus_message_iter_next(&e);
            // The value is wrapped in a variant, so one more level has to be entered before it can
            // be read.
            dbus_message_iter_recurse(&e, &v);
            // The caller picks this token and it ends the request's object path, which lets the
            // caller listen for the response before it has the reply.
            if (std::string(key) == "handle_token") {
                const char* t;
                dbus_message_iter_get_basic(&v, &t);
                token = t;
            }
            if (std::string(key) == "filters") filters_ = true;
            dbus_message_iter_next(&dict);
        }
        {
            std::lock_guard l(m_);
            title_ = title;
        }
        // The bus name of the sender turns into a path element: ":1.5" loses its colon by the + 1
        // and its dots become underscores, giving "1_5".
        std::string sender = dbus_message_get_sender(m) + 1;
        for (char& c : sender)
            if (c == '.') c = '_';
        std::string path = "/org/freedesktop/portal/desktop/request/" + sender + "/" + token;
        DBusMessage* reply = dbus_message_new_method_return(m);
        const char* p = path.c_str();
        dbus_message_append_args(reply, DBUS_TYPE_OBJECT_PATH, &p, DBUS_TYPE_INVALID);
        // The reply is queued ahead of the signal, so the caller learns the request's path first.
        // In Never mode it is written out by the next read in Serve.
        dbus_connection_send(conn_, reply, nullptr);
        dbus_message_unref(reply);
        if (mode_ == Never) return;

        DBusMessage* sig = dbus_message_new_signal(path.c_str(), "org.freedesktop.portal.Request", "Response");
        DBusMessageIter a, d, e, v, arr;
        dbus_message_iter_init_append(sig, &a);
        uint32_t response = mode_ == Pick ? 0 : 1;
        // The signal carries a number and a dictionary with the single entry "uris", a variant
        // holding an array of strings. It is built from the outside in, and the containers must be
        // closed in the reverse order.
        dbus_message_iter_append_basic(&a, DBUS_TYPE_UINT32, &response);
        dbus_message_iter_open_container(&a, DBUS_TYPE_ARRAY, "{sv}", &d);
        dbus_message_iter_open_container(&d, DBUS_TYPE_DICT_ENTRY, nullptr, &e);
        const char* key = "uris";
        dbus_message_iter_append_basic(&e, DBUS_TYPE_STRING, &key);
        dbus_message_iter_open_container(&e, DBUS_TYPE_VARIANT, "as", &v);
        dbus_message_iter_open_container(&v, DBUS_TYPE_ARRAY, "s", &arr);
        // libdbus takes the address of a char pointer for strings, hence the extra variable.
        const char* u = uri_.c_str();
        if (mode_ == Pick) dbus_message_iter_append_basic(&arr, DBUS_TYPE_STRING, &u);
        dbus_message_iter_close_container(&v, &arr);
        dbus_message_iter_close_container(&e, &v);
        dbus_message_iter_close_container(&d, &e);
        dbus_message_iter_close_container(&a, &d);
        dbus_connection_send(conn_, sig, nullptr);
        // Writes the signal out now instead of leaving it to the next turn of the loop.
        dbus_connection_flush(conn_);
        dbus_message_unref(sig);
    }

    Mode mode_ = Pick;
    std::string uri_, oldAddr_;
    // Stays -1 until a daemon was spawned; the destructor checks for that because kill with -1
    // would signal every process it may reach.
    pid_t daemon_ = -1;
    DBusConnection* conn_ = nullptr;
    std::thread thread_;
    // Shared between the test's thread and Serve without the lock; title_ is a string and needs
    // m_.
    std::atomic<bool> stop_{false}, closed_{false}, filters_{false};
    std::mutex m_;
    std::string title_;
};

TEST_F(PickerTest, ThePortalsAnswerIsALocalPathOrACancel) {
    std::string src = Picture("my photo.jpg", 640, 480);
    {
        FakePortal portal;
        // The file's name has a space, so the pick succeeds only if %20 is decoded.
        if (!portal.Start(FakePortal::Pick, "file://" + tmp_ + "/my%20photo.jpg")) GTEST_SKIP() << "no dbus-daemon";
        Settings::Set("picker_chooser", "portal");
        PickerPlugin::Install("");
        auto [method, arg] = ShowAndWait();
        ASSERT_EQ(method, "OnComplete") << arg;
        EXPECT_EQ(arg, tmp_ + "/cache/picked_photo.jpg");
        EXPECT_EQ(portal.title(), "Choose a Photo ...");
        EXPECT_TRUE(portal.filtersSeen());
        EXPECT_TRUE(Log::Contains("Picker: asking the desktop portal"));
    }
    {
        FakePortal portal;
        // Setting and plugin stay as the first block left them; only the bus is new, so the picker
        // must connect to the current address for each show. The first block has shown that
        // dbus-daemon exists, so a failed start is an error here.
        ASSERT_TRUE(portal.Start(FakePortal::Cancel, ""));
        auto [method, arg] = ShowAndWait();
        EXPECT_EQ(method, "OnFailure");
        EXPECT_EQ(arg, "Picking cancelled");
    }
    {
        FakePortal portal;
        // The portal reports success, but the URI is not a file on this machine, so the pick ends
        // as a failure.
        ASSERT_TRUE(portal.Start(FakePortal::Pick, "https://example.org/a.jpg"));
        auto [method, arg] = ShowAndWait();
        EXPECT_EQ(method, "OnFailure");
        EXPECT_NE(arg.find("no local file"), std::string::npos) << arg;
    }
}

TEST_F(PickerTest, ADropClosesThePortalsDialog) {
    FakePortal portal;
    if (!portal.Start(FakePortal::Never, "")) GTEST_SKIP() << "no dbus-daemon";
    Settings::Set("picker_chooser", "portal");
    PickerPlugin::Install("");
    PickerAndroid().Show("Choose a Photo ...", PickerAndroid::OutputFileName, 2048);
    // Waits up to 1 s for the request to reach the portal, so that the drop meets a dialog that is
    // really open.
    for (int i = 0; i < 100 && portal.title().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    PickerPlugin::FileDropped(Picture("dropped.jpg", 320, 240));
    auto [method, arg] = WaitAnswer();
    EXPECT_EQ(method, "OnComplete");
    PickerPlugin::Uninstall();
    // The Close call is handled on the portal's own thread, so it may be seen only a little after
    // Uninstall returns.
    for (int i = 0; i < 100 && !portal.closed(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(portal.closed());
}

TEST_F(PickerTest, NoPortalOnTheBusOrNoBusMeansNoChooser) {
    Settings::Set("picker_chooser", "portal");
    {
        FakePortal bus;
        // The mode plays no part here: without the name no thread is started and nothing answers.
        if (!bus.Start(FakePortal::Never, "", false)) GTEST_SKIP() << "no dbus-daemon";
        EXPECT_EQ(PickerPlugin::FindChooser(), nullptr);
        EXPECT_TRUE(Log::Contains("the session bus has no desktop portal"));
        PickerPlugin::Install("");
        auto [method, arg] = ShowAndWait();
        EXPECT_EQ(method, "OnFailure");
        EXPECT_NE(arg.find("No file chooser"), std::string::npos);
    }
    std::string rt = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    // Without the address variable a D-Bus client may still look for a socket named bus in the
    // runtime directory. Pointing that at a directory which was never created closes this way too.
    setenv("XDG_RUNTIME_DIR", (tmp_ + "/nobus").c_str(), 1);
    EXPECT_EQ(PickerPlugin::FindChooser(), nullptr);
    if (rt.empty()) unsetenv("XDG_RUNTIME_DIR");
    else setenv("XDG_RUNTIME_DIR", rt.c_str(), 1);
}

}  // namespace
}  // namespace vp
