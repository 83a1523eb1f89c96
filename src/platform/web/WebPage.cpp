/*
 * Bridges C++ and the page's script: typing comes in through exported functions, and the rest goes
 * out through inline JavaScript. Code in EM_ASM runs on the calling thread, so those functions
 * need the page's thread, while the MAIN_THREAD forms can be called from others. Persist keeps its
 * callback in g_persisted until the page reports back through vp_web_persisted.
 */
#include "platform/web/WebPage.h"

#include <emscripten.h>
#include <emscripten/threading.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/log/Log.h"
#include "platform/ui/InputField.h"

// Called by the page's hidden input (web/shell.html).
extern "C" {
EMSCRIPTEN_KEEPALIVE void vp_web_type(const char* text) { vp::InputField::TypeText(text); }
EMSCRIPTEN_KEEPALIVE void vp_web_backspace() { vp::InputField::Backspace(); }
EMSCRIPTEN_KEEPALIVE void vp_web_submit() { vp::InputField::Submit(); }
}

namespace vp::WebPage {
namespace {
void (*g_persisted)(int) = nullptr;
}  // namespace

void ShowKeyboard(bool on) {
    EM_ASM({ if (Module.vpKeyboard) Module.vpKeyboard($0); }, on ? 1 : 0);
}

void OpenInNewTab(const std::string& url) {
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, url.c_str());
}

void Download(const std::string& path, const std::string& name) {
    // The address stays valid a while: a big file is read after the click.
    MAIN_THREAD_EM_ASM(
        {
            const data = FS.readFile(UTF8ToString($0));
            const a = document.createElement("a");
            a.href = URL.createObjectURL(new Blob([data]));
            a.download = UTF8ToString($1);
            document.body.appendChild(a);
            a.click();
            setTimeout(() => { URL.revokeObjectURL(a.href); a.remove(); }, 60000);
        },
        path.c_str(), name.c_str());
}

extern "C" EMSCRIPTEN_KEEPALIVE void vp_web_persisted(int code) {
    if (auto then = g_persisted) {
        // Cleared before the call, so that the callback can start another Persist without losing
        // its new entry.
        g_persisted = nullptr;
        then(code);
    }
}

void Persist(void (*then)(int), int code) {
    g_persisted = then;
    EM_ASM({ Module.vpPersist(() => Module._vp_web_persisted($0)); }, code);
}

namespace {
std::string g_origin;
}  // namespace

void RememberOrigin() {
    // The + 1 makes room for the terminating zero. The script allocates the copy and this function
    // frees it.
    const int address = EM_ASM_INT({
        const n = lengthBytesUTF8(location.origin) + 1;
        const p = _malloc(n);
        stringToUTF8(location.origin, p, n);
        return p;
    });
    char* text = reinterpret_cast<char*>(static_cast<uintptr_t>(address));
    g_origin = text ? text : "";
    std::free(text);
}

const std::string& Origin() { return g_origin; }

void PersistSoon() {
    MAIN_THREAD_ASYNC_EM_ASM({ Module.vpPersist(null); });
}

void ReportExit(int code) {
    // The lambda captures nothing, as Persist takes a plain function pointer; the exit code
    // travels beside it and comes back as the argument.
    Persist(
        [](int c) {
            Log::Info("Script finished: exit " + std::to_string(c));
            EM_ASM({ document.title = "exit " + $0; }, c);
        },
        code);
}

}  // namespace vp::WebPage
