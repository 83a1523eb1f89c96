// Registry of desktop "native classes" and the queue of calls by name.
#include "platform/native/NativeBridge.h"

#include <map>
#include <mutex>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/log/Log.h"

namespace vp {
namespace {

struct Message {
    std::string object, method, arg;
};

struct BridgeState {
    std::mutex mutex;  // guards the message queue only; the registry is main-thread
    std::vector<Message> queue;
    std::map<std::string, std::map<std::string, NativeBridge::StaticMethod>> classes;
    int handles = 0;
};

BridgeState& B() {
    // Built on first use, so a class can be registered during start-up whatever the order in which
    // globals are set up.
    static BridgeState b;
    return b;
}

}  // namespace

NativeClass::NativeClass(std::string className) : class_(std::move(className)) {
    if (!B().classes.count(class_)) throw NativeCallError("No native class " + class_);
    // Counted after the check: when the constructor throws, no destructor runs, and an earlier
    // increment would never be taken back.
    ++B().handles;
}

NativeClass::~NativeClass() { --B().handles; }

void NativeClass::CallStatic(const std::string& method, const std::vector<NativeArg>& args) {
    auto& methods = B().classes[class_];
    auto it = methods.find(method);
    if (it == methods.end()) throw NativeCallError("No static method " + class_ + "." + method);
    // Copy: the method may re-register its class.
    auto fn = it->second;
    fn(args);
}

void NativeBridge::RegisterStatic(const std::string& className, const std::string& method, StaticMethod fn) {
    // The first method registered creates the class; registering the same name again replaces the
    // function.
    B().classes[className][method] = std::move(fn);
}

// Open handles stay counted, but their later calls throw because the method is no longer found.
void NativeBridge::UnregisterClass(const std::string& className) { B().classes.erase(className); }

int NativeBridge::OpenHandles() { return B().handles; }

void NativeBridge::SendMessage(const std::string& objectName, const std::string& method, const std::string& arg) {
    std::lock_guard lock(B().mutex);
    B().queue.push_back({objectName, method, arg});
}

void NativeBridge::Step() {
    std::vector<Message> batch;
    {
        std::lock_guard lock(B().mutex);
        // Takes the whole queue and frees the lock before anything is delivered. A receiver can
        // then call SendMessage without blocking on the mutex, and its message waits for the next
        // Step instead of extending this batch.
        batch.swap(B().queue);
    }
    for (auto& m : batch) {
        // Looked up at delivery, so the object may be created after the message was sent.
        GameObject* obj = GameObject::Find(m.object);
        bool handled = false;
        if (obj) {
            for (auto& c : obj->components()) {
                auto* r = dynamic_cast<MessageReceiver*>(c.get());
                // Components are asked in order, and the first that returns true ends the search;
                // later receivers on the object do not see the message.
                if (r && r->OnNativeMessage(m.method, m.arg)) {
                    handled = true;
                    break;
                }
            }
        }
        if (!handled)
            Log::Warning("SendMessage: " + m.object + "." + m.method + " has no receiver" +
                         (obj ? std::string() : std::string(" (no active object of that name)")));
    }
}

void NativeBridge::ClearMessages() {
    std::lock_guard lock(B().mutex);
    B().queue.clear();
}

}  // namespace vp
