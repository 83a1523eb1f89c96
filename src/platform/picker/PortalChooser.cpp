// The XDG desktop portal's FileChooser over D-Bus (libdbus-1): OpenFile with
// a handle token, then the Response signal of the request object. Runs on
// the picker's worker thread with a private connection. The answer's file://
// URI becomes a plain path. Not supported: several files, the parent window
// handle of a Wayland window (an X11 window is passed as "x11:XID").
#include <dbus/dbus.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <random>

#include "platform/log/Log.h"
#include "platform/picker/PickerPlugin.h"

namespace vp {
namespace {

constexpr const char* kService = "org.freedesktop.portal.Desktop";
constexpr const char* kPath = "/org/freedesktop/portal/desktop";

std::string UriToPath(const std::string& uri) {
    if (uri.rfind("file://", 0) != 0) return {};
    std::string s = uri.substr(7), out;
    if (!s.empty() && s[0] != '/') {  // file://host/path: only the local host
        auto slash = s.find('/');
        if (slash == std::string::npos || s.substr(0, slash) != "localhost") return {};
        s = s.substr(slash);
    }
    for (size_t i = 0; i < s.size(); ++i) {
        // Both digits are tested first because stoi throws on text it cannot read; a broken escape
        // such as "%zz" or a final "%2" is copied as it stands. The uint8_t casts keep bytes above
        // 0x7F from reaching isxdigit as negative values.
        if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(uint8_t(s[i + 1])) && std::isxdigit(uint8_t(s[i + 2]))) {
            out += char(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Appends {key: variant<bool>} to an a{sv}.
void DictBool(DBusMessageIter* dict, const char* key, bool value) {
    DBusMessageIter entry, var;
    // libdbus reads a boolean through the pointer as a 32-bit dbus_bool_t; the address of a C++
    // bool would offer it too few bytes.
    dbus_bool_t v = value;
    dbus_message_iter_open_container(dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
    dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
    dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "b", &var);
    dbus_message_iter_append_basic(&var, DBUS_TYPE_BOOLEAN, &v);
    dbus_message_iter_close_container(&entry, &var);
    dbus_message_iter_close_container(dict, &entry);
}

void DictString(DBusMessageIter* dict, const char* key, const std::string& value) {
    DBusMessageIter entry, var;
    // For strings the iterator wants the address of a char pointer, not the characters. It copies
    // the text into the message, so value need not outlive this call.
    const char* v = value.c_str();
    dbus_message_iter_open_container(dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
    dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
    dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "s", &var);
    dbus_message_iter_append_basic(&var, DBUS_TYPE_STRING, &v);
    dbus_message_iter_close_container(&entry, &var);
    dbus_message_iter_close_container(dict, &entry);
}

// "filters": a(sa(us)) with one filter of patterns (0) and MIME types (1).
void DictFilters(DBusMessageIter* dict) {
    DBusMessageIter entry, var, filters, filter, rules, rule;
    const char* key = "filters";
    const char* label = "Pictures";
    // A file matches when any one rule fits, so a MIME type or an ending will do. The filter only
    // narrows what the dialog offers; PreparePicked still decodes whatever comes back.
    struct R {
        uint32_t kind;
        const char* text;
    } list[] = {{1, "image/jpeg"}, {1, "image/png"}, {0, "*.jpg"}, {0, "*.jpeg"}, {0, "*.png"}};
    dbus_message_iter_open_container(dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
    dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
    dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "a(sa(us))", &var);
    dbus_message_iter_open_container(&var, DBUS_TYPE_ARRAY, "(sa(us))", &filters);
    dbus_message_iter_open_container(&filters, DBUS_TYPE_STRUCT, nullptr, &filter);
    dbus_message_iter_append_basic(&filter, DBUS_TYPE_STRING, &label);
    dbus_message_iter_open_container(&filter, DBUS_TYPE_ARRAY, "(us)", &rules);
    for (auto& r : list) {
        dbus_message_iter_open_container(&rules, DBUS_TYPE_STRUCT, nullptr, &rule);
        dbus_message_iter_append_basic(&rule, DBUS_TYPE_UINT32, &r.kind);
        dbus_message_iter_append_basic(&rule, DBUS_TYPE_STRING, &r.text);
        dbus_message_iter_close_container(&rules, &rule);
    }
    dbus_message_iter_close_container(&filter, &rules);
    dbus_message_iter_close_container(&filters, &filter);
    dbus_message_iter_close_container(&var, &filters);
    dbus_message_iter_close_container(&entry, &var);
    dbus_message_iter_close_container(dict, &entry);
}

// The first URI of the Response's results (a{sv} with "uris": as).
std::string FirstUri(DBusMessageIter* results) {
    if (dbus_message_iter_get_arg_type(results) != DBUS_TYPE_ARRAY) return {};
    DBusMessageIter dict;
    dbus_message_iter_recurse(results, &dict);
    while (dbus_message_iter_get_arg_type(&dict) == DBUS_TYPE_DICT_ENTRY) {
        DBusMessageIter entry, var, arr;
        dbus_message_iter_recurse(&dict, &entry);
        const char* key = nullptr;
        dbus_message_iter_get_basic(&entry, &key);
        dbus_message_iter_next(&entry);
        if (key && std::string(key) == "uris" && dbus_message_iter_get_arg_type(&entry) == DBUS_TYPE_VARIANT) {
            dbus_message_iter_recurse(&entry, &var);
            if (dbus_message_iter_get_arg_type(&var) == DBUS_TYPE_ARRAY) {
                dbus_message_iter_recurse(&var, &arr);
                if (dbus_message_iter_get_arg_type(&arr) == DBUS_TYPE_STRING) {
                    const char* uri = nullptr;
                    dbus_message_iter_get_basic(&arr, &uri);
                    // The text belongs to the message, which Choose releases before it uses the
                    // URI, so it goes back as a std::string copy.
                    return uri ? uri : "";
                }
            }
        }
        dbus_message_iter_next(&dict);
    }
    return {};
}

// Owns one private connection, so that each early return of Choose and MakePortalChooser ends it.
// libdbus wants a private connection closed before its last reference goes, hence the two calls in
// this order.
struct Conn {
    DBusConnection* c = nullptr;
    ~Conn() {
        if (c) {
            dbus_connection_close(c);
            dbus_connection_unref(c);
        }
    }
};

// The session bus named by the environment at the moment of the call
// (libdbus's own lookup caches it for the life of the process).
std::string SessionAddress() {
    if (const char* a = std::getenv("DBUS_SESSION_BUS_ADDRESS"); a && *a) return a;
    const char* rt = std::getenv("XDG_RUNTIME_DIR");
    // Reached when the address variable is unset or empty: XDG_RUNTIME_DIR=/run/user/1000 gives
    // "unix:path=/run/user/1000/bus", provided that socket exists.
    if (rt && std::filesystem::exists(std::string(rt) + "/bus")) return std::string("unix:path=") + rt + "/bus";
    return {};
}

bool Connect(Conn& conn, std::string& why) {
    std::string addr = SessionAddress();
    if (addr.empty()) {
        why = "no session bus address";
        return false;
    }
    DBusError err;
    dbus_error_init(&err);
    // Opening only connects to the socket; dbus_bus_register then greets the bus and obtains the
    // unique name from which Choose builds its request path.
    conn.c = dbus_connection_open_private(addr.c_str(), &err);
    if (conn.c && !dbus_bus_register(conn.c, &err)) {
        dbus_connection_close(conn.c);
        dbus_connection_unref(conn.c);
        conn.c = nullptr;
    }
    if (!conn.c) {
        why = err.message ? err.message : "cannot connect";
        dbus_error_free(&err);
        return false;
    }
    // With this off, libdbus does not end the whole process when the bus goes away; Choose sees
    // dbus_connection_read_write return false and answers Failed.
    dbus_connection_set_exit_on_disconnect(conn.c, false);
    return true;
}

// Choose carries one request from start to finish: connect, listen for the Response, call
// OpenFile, then wait until the user answers or Abort sets the flag. The connection lives only as
// long as that call. The user's choice comes in the signal; the reply to OpenFile brings just the
// request's path.
class PortalChooser : public FileChooser {
public:
    const char* name() const override { return "the desktop portal"; }

    PickAnswer Choose(const std::string& title) override {
        Conn conn;
        std::string why;
        if (!Connect(conn, why)) return {PickAnswer::Failed, "No session bus: " + why};
        // The request object's path is known before the call, so the signal
        // cannot be missed.
        std::string token = "vp" + std::to_string(std::random_device()() & 0x7fffffff);
        // The colon goes and dots become underscores: the unique name ":1.42" with the token vp7
        // gives /org/freedesktop/portal/desktop/request/1_42/vp7.
        std::string sender = dbus_bus_get_unique_name(conn.c);
        std::string unique = sender.substr(1);
        for (char& ch : unique)
            if (ch == '.') ch = '_';
        std::string expected = std::string(kPath) + "/request/" + unique + "/" + token;
        std::string rule = "type='signal',interface='org.freedesktop.portal.Request',member='Response',path='" +
                           expected + "'";
        DBusError err;
        dbus_error_init(&err);
        // Given an error to fill in, this call waits for the bus's reply, so the rule is in force
        // before OpenFile is sent.
        dbus_bus_add_match(conn.c, rule.c_str(), &err);
        if (dbus_error_is_set(&err)) {
            std::string m = err.message;
            dbus_error_free(&err);
            return {PickAnswer::Failed, "Desktop portal: " + m};
        }

        DBusMessage* call = dbus_message_new_method_call(kService, kPath, "org.freedesktop.portal.FileChooser", "OpenFile");
        DBusMessageIter args, dict;
        dbus_message_iter_init_append(call, &args);
        const char* parent = parent_.c_str();
        const char* t = title.c_str();
        dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &parent);
        dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &t);
        dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &dict);
        DictString(&dict, "handle_token", token);
        DictBool(&dict, "modal", true);
        DictBool(&dict, "multiple", false);
        DictFilters(&dict);
        dbus_message_iter_close_container(&args, &dict);
        // The 10 seconds limit only the reply with the request's path, not the time the user
        // takes. A Response that arrives during this wait is queued by libdbus and found by the
        // loop below.
        DBusMessage* reply = dbus_connection_send_with_reply_and_block(conn.c, call, 10000, &err);
        dbus_message_unref(call);
        if (!reply) {
            std::string m = err.message ? err.message : "no reply";
            dbus_error_free(&err);
            return {PickAnswer::Failed, "Desktop portal: " + m};
        }
        const char* handle = nullptr;
        std::string handlePath = expected;
        // handle points into the reply, so it is copied to handlePath before the reply is
        // released; a reply of another shape leaves the expected path in place.
        if (dbus_message_get_args(reply, nullptr, DBUS_TYPE_OBJECT_PATH, &handle, DBUS_TYPE_INVALID) && handle &&
            handle != expected) {
            // An old portal picks its own path: listen there instead.
            handlePath = handle;
            std::string rule2 = "type='signal',interface='org.freedesktop.portal.Request',member='Response',path='" +
                                handlePath + "'";
            dbus_bus_add_match(conn.c, rule2.c_str(), nullptr);
        }
        dbus_message_unref(reply);

        while (!aborted_) {
            // Each wait lasts at most 100 ms, so an Abort is noticed soon even when no message
            // comes.
            if (!dbus_connection_read_write(conn.c, 100)) return {PickAnswer::Failed, "Desktop portal: disconnected"};
            while (DBusMessage* m = dbus_connection_pop_message(conn.c)) {
                // Other bus messages reach this connection too, such as the notice of its own
                // name. The path is tested for null first, as a std::string must not be compared
                // with a null pointer.
                bool ours = dbus_message_is_signal(m, "org.freedesktop.portal.Request", "Response") &&
                            dbus_message_get_path(m) && handlePath == dbus_message_get_path(m);
                if (!ours) {
                    dbus_message_unref(m);
                    continue;
                }
                DBusMessageIter it;
                // Starts as 2, so a Response without a readable code counts as failed: 0 means a
                // choice was made, 1 a cancel, and anything else a failure.
                uint32_t response = 2;
                std::string uri;
                if (dbus_message_iter_init(m, &it) && dbus_message_iter_get_arg_type(&it) == DBUS_TYPE_UINT32) {
                    dbus_message_iter_get_basic(&it, &response);
                    dbus_message_iter_next(&it);
                    uri = FirstUri(&it);
                }
                dbus_message_unref(m);
                if (response == 1) return {PickAnswer::Cancelled, {}};
                if (response != 0) return {PickAnswer::Failed, "The desktop's file chooser failed"};
                std::string path = UriToPath(uri);
                if (path.empty()) return {PickAnswer::Failed, "The desktop's file chooser gave no local file: " + uri};
                return {PickAnswer::Picked, path};
            }
        }
        // A drop answered first: close the dialog.
        DBusMessage* close = dbus_message_new_method_call(kService, handlePath.c_str(), "org.freedesktop.portal.Request", "Close");
        dbus_connection_send(conn.c, close, nullptr);
        // Sending only queues the message, and conn closes the connection on return; without the
        // flush the dialog could stay open.
        dbus_connection_flush(conn.c);
        dbus_message_unref(close);
        // Finish drops this answer, since Take and Uninstall raise the generation when they call
        // Abort.
        return {PickAnswer::Cancelled, {}};
    }

    // Called on another thread than Choose, so it only sets an atomic flag and leaves the
    // connection alone. While the OpenFile call blocks, the flag is seen only after the reply or
    // the 10-second limit, and the join in Uninstall waits that long too.
    void Abort() override { aborted_ = true; }
    // Needs no lock as long as it comes before Choose: Show calls it before it starts the worker
    // that reads parent_.
    void SetParent(const std::string& window) override { parent_ = window; }

private:
    std::atomic<bool> aborted_{false};
    std::string parent_;
};

}  // namespace

// A portal chooser when the session bus has (or can start) the portal.
std::unique_ptr<FileChooser> MakePortalChooser() {
    if (SessionAddress().empty()) return nullptr;
    Conn conn;
    std::string why;
    if (!Connect(conn, why)) {
        Log::Info("Picker: no session bus (" + why + ")");
        return nullptr;
    }
    DBusError err;
    dbus_error_init(&err);
    bool has = dbus_bus_name_has_owner(conn.c, kService, &err);
    dbus_error_free(&err);
    if (!has) {
        // Not running yet may still mean startable on demand.
        DBusMessage* call = dbus_message_new_method_call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                         "org.freedesktop.DBus", "ListActivatableNames");
        // A null reply, on an error or after 2 seconds, leaves has false, so the portal then
        // counts as absent.
        DBusMessage* reply = dbus_connection_send_with_reply_and_block(conn.c, call, 2000, nullptr);
        dbus_message_unref(call);
        if (reply) {
            char** names = nullptr;
            int n = 0;
            if (dbus_message_get_args(reply, nullptr, DBUS_TYPE_ARRAY, DBUS_TYPE_STRING, &names, &n, DBUS_TYPE_INVALID)) {
                for (int i = 0; i < n; ++i)
                    if (std::string(names[i]) == kService) has = true;
                dbus_free_string_array(names);
            }
            dbus_message_unref(reply);
        }
    }
    if (!has) {
        Log::Info("Picker: the session bus has no desktop portal");
        return nullptr;
    }
    // The connection used for asking closes with conn on return; Choose opens one of its own.
    return std::make_unique<PortalChooser>();
}

}  // namespace vp
