/*
 * Answers the host questions for a browser build, handing window, exit, storage and download work
 * to WebDisplay and WebPage.
 */
#include "platform/host/Host.h"

#include "platform/engine/Window.h"

#include <cerrno>

#include "platform/web/WebDisplay.h"
#include "platform/web/WebPage.h"

namespace vp::Host {

bool MainThreadMayWait() { return false; }
bool InBrowser() { return true; }

std::unique_ptr<Display> OpenWindow(int width, int height, const char* title) {
    return WebDisplay::Create(width, height, title);
}

void ReportExit(int code) { WebPage::ReportExit(code); }
void Durable() { WebPage::PersistSoon(); }

bool IsPageOrigin(const std::string& url) {
    const std::string& origin = WebPage::Origin();
    // The slash must follow at once, so a longer host or port that merely starts with the origin
    // does not match; an origin not yet remembered matches nothing.
    return !origin.empty() && url.size() > origin.size() && url.compare(0, origin.size(), origin) == 0 &&
           url[origin.size()] == '/';
}

bool OfferDownload(const std::string& path, const std::string& name) {
    WebPage::Download(path, name);
    return true;
}

int RenameNoReplace(const std::string&, const std::string&) {
    errno = ENOSYS;
    return -1;
}

}  // namespace vp::Host
