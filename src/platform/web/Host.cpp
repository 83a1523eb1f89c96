#include "platform/engine/Host.h"

#include <cerrno>

#include "platform/web/WebBackend.h"
#include "platform/web/WebPage.h"

namespace vp::Host {

bool MainThreadMayWait() { return false; }
bool InBrowser() { return true; }

std::unique_ptr<Backend> OpenWindow(int width, int height, const char* title) {
    return WebBackend::Create(width, height, title);
}

void ReportExit(int code) { WebPage::ReportExit(code); }
void Durable() { WebPage::PersistSoon(); }

int RenameNoReplace(const std::string&, const std::string&) {
    errno = ENOSYS;
    return -1;
}

}  // namespace vp::Host
