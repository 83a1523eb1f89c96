// The page's chooser: a hidden <input type=file> (with `capture` for a
// photo from the phone's camera app). The picture's bytes are
// written into the page's memory file system, and the waiting worker gets
// that path as a desktop chooser's answer.
#include <emscripten.h>
#include <emscripten/threading.h>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>

#include "platform/files/Paths.h"
#include "platform/picker/PickerPlugin.h"

namespace vp {
namespace {

struct Pending {
    std::mutex m;
    std::condition_variable cv;
    bool answered = false;
    PickAnswer answer;
};

std::mutex g_mutex;
std::map<int, std::shared_ptr<Pending>> g_pending;
int g_next = 1;

// `capture`: the phone's camera app instead of its gallery.
PickAnswer Ask(const std::string& accept, bool capture = false) {
    auto p = std::make_shared<Pending>();
    int id = 0;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        id = g_next++;
        g_pending[id] = p;
    }
    const std::string dir = Paths::CacheDir();
    MAIN_THREAD_ASYNC_EM_ASM({ Module.vpChooseFile($0, UTF8ToString($1), UTF8ToString($2), $3); }, id,
                             accept.c_str(), dir.c_str(), capture ? 1 : 0);
    std::unique_lock<std::mutex> lock(p->m);
    p->cv.wait(lock, [&] { return p->answered; });
    PickAnswer a = p->answer;
    lock.unlock();
    std::lock_guard<std::mutex> g(g_mutex);
    g_pending.erase(id);
    return a;
}

class WebChooser : public FileChooser {
public:
    const char* name() const override { return "the page's file input"; }
    PickAnswer Choose(const std::string&) override { return Ask("image/*"); }
    PickAnswer TakePhoto(const std::string&) override { return Ask("image/*", true); }
    PickAnswer ChooseFile(const ChooseRequest& r) override {
        if (r.mode != ChooseRequest::Open) return {PickAnswer::Failed, "not supported"};
        std::string accept;
        for (const auto& pattern : r.patterns) {
            const auto dot = pattern.rfind('.');
            if (dot == std::string::npos) continue;
            accept += (accept.empty() ? "" : ",") + pattern.substr(dot);
        }
        return Ask(accept);
    }
};
}  // namespace

std::unique_ptr<FileChooser> PickerPlugin::FindChooser() { return std::make_unique<WebChooser>(); }

}  // namespace vp

// The page's answer: kind 0 picked (path), 1 cancelled, 2 failed (message).
extern "C" EMSCRIPTEN_KEEPALIVE void vp_web_chosen(int id, int kind, const char* text) {
    std::shared_ptr<vp::Pending> p;
    {
        std::lock_guard<std::mutex> lock(vp::g_mutex);
        auto it = vp::g_pending.find(id);
        if (it == vp::g_pending.end()) return;
        p = it->second;
    }
    std::lock_guard<std::mutex> lock(p->m);
    p->answer = {kind == 0 ? vp::PickAnswer::Picked : kind == 1 ? vp::PickAnswer::Cancelled : vp::PickAnswer::Failed,
                 text ? text : ""};
    p->answered = true;
    p->cv.notify_all();
}
