// The desktop portal's FileChooser, played by a small service on a private
// session bus: the answer as a local path, a cancel, a remote URI, the
// dialog closed by a drop, and no portal or no bus at all.
#include "platform/picker/PickerFixture.h"

#include <dbus/dbus.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <mutex>

// Declared here because POSIX asks programs to declare environ themselves. It hands our
// environment on to the spawned daemon.
extern char** environ;

namespace vp {
namespace {

// Adds nothing to the fixture, but gives these tests a suite name of their own.
class PortalChooserTest : public PickerTest {};

// Owns a dbus-daemon process, a connection to it and a thread that serves the portal's calls.
// Start points DBUS_SESSION_BUS_ADDRESS at the new bus, so the plugin finds this portal in place
// of the desktop's, and the destructor undoes it. Two of them must not be alive at once, since
// they would share that variable.
class FakePortal {
public:
    // Never still replies to the OpenFile call but sends no Response, which is how a dialog left
    // open looks to the caller.
    enum Mode { Pick, Cancel, Never };

    // Starts a session bus of our own and the portal on it; false when this
    // machine has no dbus-daemon.
    bool Start(Mode mode, std::string uri, bool claimName = true) {
        mode_ = mode;
        uri_ = std::move(uri);
        // The daemon's standard output goes into this pipe, through which it reports the address
        // it listens on.
        int out[2];
        if (pipe(out) != 0) return false;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_addclose(&fa, out[0]);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        // With --nofork the daemon stays our direct child, so daemon_ is the process that the
        // destructor can signal and wait for.
        const char* argv[] = {"dbus-daemon", "--session", "--nofork", "--print-address=1", nullptr};
        int rc = posix_spawnp(&daemon_, "dbus-daemon", &fa, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&fa);
        // While the parent held the write end open, the read loop below would never see the end of
        // the pipe if the daemon exited without printing an address.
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

        // A private connection is not shared with other libdbus users in this process, such as the
        // plugin under test, and libdbus allows only private ones to be closed by hand.
        conn_ = dbus_connection_open_private(addr.c_str(), nullptr);
        if (!conn_ || !dbus_bus_register(conn_, nullptr)) return false;
        // Gives a working bus on which nobody owns the portal's name. No thread is started, as
        // there is nothing to serve.
        if (!claimName) return true;
        if (dbus_bus_request_name(conn_, "org.freedesktop.portal.Desktop", 0, nullptr) !=
            DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER)
            return false;
        // The name is already owned when the thread starts, so a client may call as soon as Start
        // returns. From here on only Serve uses the connection until the destructor has joined the
        // thread.
        thread_ = std::thread([this] { Serve(); });
        return true;
    }
    // The order matters: the thread uses the connection and so is joined before it is closed, and
    // the daemon goes last. Serve notices stop_ within about 50 ms when idle, and waitpid keeps
    // the ended daemon from staying behind as a zombie.
    ~FakePortal() {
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
    // Written by the serving thread, so it is copied out under the lock. An empty title also tells
    // a test that OpenFile has not been called yet.
    std::string title() {
        std::lock_guard l(m_);
        return title_;
    }
    std::string parent() {
        std::lock_guard l(m_);
        return parent_;
    }
    bool filtersSeen() const { return filters_; }
    bool closed() const { return closed_; }

private:
    void Serve() {
        // Waits at most 50 ms for traffic so that stop_ is checked regularly, and ends when the
        // connection is lost. Popped messages belong to us and are released after handling.
        while (!stop_ && dbus_connection_read_write(conn_, 50)) {
            while (DBusMessage* m = dbus_connection_pop_message(conn_)) {
                if (dbus_message_is_method_call(m, "org.freedesktop.portal.FileChooser", "OpenFile")) OpenFile(m);
                else if (dbus_message_is_method_call(m, "org.freedesktop.portal.Request", "Close")) closed_ = true;
                dbus_message_unref(m);
            }
        }
    }
    // Reads the call's arguments in their order: parent window, title, then a dictionary of
    // options. The strings point into the message, which Serve releases afterwards, so whatever is
    // kept gets copied.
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
        // Each entry holds a key followed by a variant, so it takes one recursion to enter the
        // entry and another to reach the value.
        while (dbus_message_iter_get_arg_type(&dict) == DBUS_TYPE_DICT_ENTRY) {
            DBusMessageIter e, v;
            dbus_message_iter_recurse(&dict, &e);
            const char* key;
            dbus_message_iter_get_basic(&e, &key);
            dbus_message_iter_next(&e);
            dbus_message_iter_recurse(&e, &v);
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
            parent_ = parent;
        }
        // The request path is built from the caller's unique bus name without its colon and with
        // dots turned into underscores. A sender ":1.42" with token "t" gives
        // ".../request/1_42/t", which the caller can work out beforehand and listen on.
        std::string sender = dbus_message_get_sender(m) + 1;
        for (char& c : sender)
            if (c == '.') c = '_';
        std::string path = "/org/freedesktop/portal/desktop/request/" + sender + "/" + token;
        DBusMessage* reply = dbus_message_new_method_return(m);
        const char* p = path.c_str();
        dbus_message_append_args(reply, DBUS_TYPE_OBJECT_PATH, &p, DBUS_TYPE_INVALID);
        // The reply with the request's path goes out before the Response signal, as a caller of
        // the real portal would see it.
        dbus_connection_send(conn_, reply, nullptr);
        dbus_message_unref(reply);
        if (mode_ == Never) return;

        DBusMessage* sig = dbus_message_new_signal(path.c_str(), "org.freedesktop.portal.Request", "Response");
        DBusMessageIter a, d, e, v, arr;
        dbus_message_iter_init_append(sig, &a);
        // In the portal's protocol 0 means success and 1 that the user cancelled.
        uint32_t response = mode_ == Pick ? 0 : 1;
        dbus_message_iter_append_basic(&a, DBUS_TYPE_UINT32, &response);
        // The signal's second argument maps names to variants. Its one entry, "uris", holds an
        // array of strings, with one URI for a pick and none for a cancel. Containers have to be
        // closed in the reverse order of opening.
        dbus_message_iter_open_container(&a, DBUS_TYPE_ARRAY, "{sv}", &d);
        dbus_message_iter_open_container(&d, DBUS_TYPE_DICT_ENTRY, nullptr, &e);
        const char* key = "uris";
        dbus_message_iter_append_basic(&e, DBUS_TYPE_STRING, &key);
        dbus_message_iter_open_container(&e, DBUS_TYPE_VARIANT, "as", &v);
        dbus_message_iter_open_container(&v, DBUS_TYPE_ARRAY, "s", &arr);
        const char* u = uri_.c_str();
        if (mode_ == Pick) dbus_message_iter_append_basic(&arr, DBUS_TYPE_STRING, &u);
        dbus_message_iter_close_container(&v, &arr);
        dbus_message_iter_close_container(&e, &v);
        dbus_message_iter_close_container(&d, &e);
        dbus_message_iter_close_container(&a, &d);
        dbus_connection_send(conn_, sig, nullptr);
        dbus_connection_flush(conn_);
        dbus_message_unref(sig);
    }

    Mode mode_ = Pick;
    std::string uri_, oldAddr_;
    // Stays at -1 until a daemon is spawned, so the destructor does not signal or wait for a
    // process that was never started.
    pid_t daemon_ = -1;
    DBusConnection* conn_ = nullptr;
    std::thread thread_;
    std::atomic<bool> stop_{false}, closed_{false}, filters_{false};
    std::mutex m_;
    std::string title_, parent_;
};

// Each block runs its own bus, and the portal's destructor takes it down before the next one
// starts. The plugin is installed only once, so each show has to find the current bus anew.
TEST_F(PortalChooserTest, ThePortalsAnswerIsALocalPathOrACancel) {
    std::string src = Picture("my photo.jpg", 640, 480);
    {
        FakePortal portal;
        // The space in the file name arrives as %20, so the pick succeeds only if the plugin
        // decodes the URI into a path.
        if (!portal.Start(FakePortal::Pick, "file://" + tmp_ + "/my%20photo.jpg")) GTEST_SKIP() << "no dbus-daemon";
        Settings::Set("picker_chooser", "portal");
        PickerPlugin::Install("");
        PickerPlugin::SetParentWindow("x11:1c00007");
        auto [method, arg] = ShowAndWait();
        PickerPlugin::SetParentWindow("");
        ASSERT_EQ(method, "OnComplete") << arg;
        EXPECT_EQ(arg, tmp_ + "/cache/picked_photo.jpg");
        EXPECT_EQ(portal.title(), "Choose a Photo ...");
        EXPECT_EQ(portal.parent(), "x11:1c00007") << "the dialog sits on our window";
        EXPECT_TRUE(portal.filtersSeen());
        EXPECT_TRUE(Log::Contains("Picker: asking the desktop portal"));
    }
    {
        FakePortal portal;
        ASSERT_TRUE(portal.Start(FakePortal::Cancel, ""));
        auto [method, arg] = ShowAndWait();
        EXPECT_EQ(method, "OnFailure");
        EXPECT_EQ(arg, "Picking cancelled");
    }
    {
        FakePortal portal;
        // A remote URI counts as a successful pick for the portal, but it has no path to read, so
        // the plugin has to turn it into a failure.
        ASSERT_TRUE(portal.Start(FakePortal::Pick, "https://example.org/a.jpg"));
        auto [method, arg] = ShowAndWait();
        EXPECT_EQ(method, "OnFailure");
        EXPECT_NE(arg.find("no local file"), std::string::npos) << arg;
    }
}

TEST_F(PortalChooserTest, ADropClosesThePortalsDialog) {
    FakePortal portal;
    if (!portal.Start(FakePortal::Never, "")) GTEST_SKIP() << "no dbus-daemon";
    Settings::Set("picker_chooser", "portal");
    PickerPlugin::Install("");
    PickerAndroid().Show("Choose a Photo ...", PickerAndroid::OutputFileName, 2048);
    // Waits up to a second for the portal to receive the call, so that the drop finds a dialog
    // that is really open.
    for (int i = 0; i < 100 && portal.title().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    PickerPlugin::FileDropped(Picture("dropped.jpg", 320, 240));
    auto [method, arg] = WaitAnswer();
    EXPECT_EQ(method, "OnComplete");
    PickerPlugin::Uninstall();
    // The Close call is handled on the portal's own thread, so it may be seen only some time after
    // Uninstall has returned.
    for (int i = 0; i < 100 && !portal.closed(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(portal.closed());
}

TEST_F(PortalChooserTest, NoPortalOnTheBusOrNoBusMeansNoChooser) {
    Settings::Set("picker_chooser", "portal");
    {
        FakePortal bus;
        if (!bus.Start(FakePortal::Never, "", false)) GTEST_SKIP() << "no dbus-daemon";
        EXPECT_EQ(PickerPlugin::FindChooser(), nullptr);
        EXPECT_TRUE(Log::Contains("the session bus has no desktop portal"));
        PickerPlugin::Install("");
        auto [method, arg] = ShowAndWait();
        EXPECT_EQ(method, "OnUnavailable");
        EXPECT_NE(arg.find("No file chooser"), std::string::npos);
    }
    // Copied at once, since the pointer from getenv need not survive the setenv below.
    std::string rt = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
    // This has to follow the block above, whose portal puts the old address back when it is
    // destroyed. Without an address a D-Bus client may still look for a bus socket in
    // XDG_RUNTIME_DIR, so that is pointed at a directory that was never created.
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    setenv("XDG_RUNTIME_DIR", (tmp_ + "/nobus").c_str(), 1);
    EXPECT_EQ(PickerPlugin::FindChooser(), nullptr);
    if (rt.empty()) unsetenv("XDG_RUNTIME_DIR");
    else setenv("XDG_RUNTIME_DIR", rt.c_str(), 1);
}

}  // namespace
}  // namespace vp
