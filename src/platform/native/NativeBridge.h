#pragma once
// The app's native layer as the app code sees it: static methods of named
// native classes, and answers that come back as calls by name on a named
// object of the scene. On Android these are JNI calls and UnitySendMessage-
// style messages; on the desktop the "native classes" are plugins of our own
// (the picker) registered here.
//
// A component that takes answers derives from MessageReceiver and sits on an
// object with the agreed name; SendMessage (from any thread) reaches it in a
// later frame, on the main thread, before the components' Update.
#include <functional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace vp {

using NativeArg = std::variant<std::string, int>;

struct NativeCallError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class MessageReceiver {
public:
    virtual ~MessageReceiver() = default;
    // True when this receiver knows `method`.
    virtual bool OnNativeMessage(const std::string& method, const std::string& arg) = 0;
};

// An open handle on a native class; released when it goes out of scope, also
// when a call throws.
class NativeClass {
public:
    // Throws NativeCallError when no such class is there.
    explicit NativeClass(std::string className);
    ~NativeClass();
    NativeClass(const NativeClass&) = delete;
    NativeClass& operator=(const NativeClass&) = delete;
    // Throws NativeCallError when the method is missing or the call fails.
    void CallStatic(const std::string& method, const std::vector<NativeArg>& args);

private:
    std::string class_;
};

class NativeBridge {
public:
    // A static method throws NativeCallError to report a failed call.
    using StaticMethod = std::function<void(const std::vector<NativeArg>&)>;
    static void RegisterStatic(const std::string& className, const std::string& method, StaticMethod fn);
    static void UnregisterClass(const std::string& className);
    // Handles open right now (tests check that every call releases its own).
    static int OpenHandles();

    // From any thread: `method(arg)` on the first active object named
    // `objectName`, in a later frame. No such object or method: a warning.
    static void SendMessage(const std::string& objectName, const std::string& method, const std::string& arg);
    // The frame loop: delivers the queued messages.
    static void Step();
    static void ClearMessages();  // tests
};

}  // namespace vp
