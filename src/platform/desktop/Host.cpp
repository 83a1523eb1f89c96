/*
 * Desktop answers to the host's questions: the main thread may wait, the page-related calls refuse
 * or do nothing, and the rename goes to Linux's renameat2.
 */
#include "platform/host/Host.h"

#include <fcntl.h>
#include <stdio.h>

namespace vp::Host {

bool MainThreadMayWait() { return true; }
bool InBrowser() { return false; }

void ReportExit(int) {}
void Durable() {}
bool IsPageOrigin(const std::string&) { return false; }
bool OfferDownload(const std::string&, const std::string&) { return false; }

// Returns -1 with errno EEXIST when `to` exists, instead of replacing it.
int RenameNoReplace(const std::string& from, const std::string& to) {
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
}

}  // namespace vp::Host
