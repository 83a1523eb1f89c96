#include "platform/host/Host.h"

#include "platform/engine/Window.h"

#include <fcntl.h>
#include <stdio.h>

#include "platform/sdl/SdlDisplay.h"

namespace vp::Host {

bool MainThreadMayWait() { return true; }
bool InBrowser() { return false; }

std::unique_ptr<Display> OpenWindow(int width, int height, const char* title) {
    return SdlDisplay::Create(width, height, title);
}

void ReportExit(int) {}
void Durable() {}
bool IsPageOrigin(const std::string&) { return false; }

int RenameNoReplace(const std::string& from, const std::string& to) {
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
}

}  // namespace vp::Host
