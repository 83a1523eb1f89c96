#pragma once
// What the system the app runs on allows, for the few choices that differ
// (src/platform/desktop/ or src/platform/web/ answers, one per build).
#include <string>

namespace vp::Host {

// False in a browser page: its main thread must never wait for another
// thread (their file calls are served by that very thread), so work that
// starts elsewhere on the desktop runs inline there.
bool MainThreadMayWait();

// True in a browser page.
bool InBrowser();

// The app's end as the system shows it: the process's exit code on the
// desktop (nothing to do there); in a page, after the stored files are
// made durable, the title "exit N".
void ReportExit(int code);

// True for an address on the page's own origin (a page only): the channel
// the app's code came through, so its files may come the same way.
bool IsPageOrigin(const std::string& url);

// A durable write just completed (its folder synced). Where the files live
// in memory first (a page's IndexedDB copy), they are written back now.
void Durable();

// Offers the file at `path` to the family as a download named `name` (a
// page: the browser's downloads; its bytes are copied, so the file may go
// at once). False where the system has no such thing (the desktop).
bool OfferDownload(const std::string& path, const std::string& name);

// Renames without replacing an existing `to` (EEXIST then); -1 with errno
// ENOSYS where the system has no such call.
int RenameNoReplace(const std::string& from, const std::string& to);

}  // namespace vp::Host
