#pragma once
// The page around the app (web/shell.html): its keyboard input, new tabs,
// downloads, title, and keeping the data dir in the browser's storage.
#include <string>

namespace vp::WebPage {

// Focuses (or blurs) the page's hidden text input, which raises (or lowers)
// a phone's on-screen keyboard; its typing reaches the focused InputField.
void ShowKeyboard(bool on);
void OpenInNewTab(const std::string& url);
// Offers the file at `path` as a download named `name`.
void Download(const std::string& path, const std::string& name);
// Writes the data dir's changes to the browser's storage (IndexedDB); `then`
// runs once they are stored (on the page's thread, from its event loop).
void Persist(void (*then)(int code), int code);
// The page's origin ("http://127.0.0.1:8080"), read once on the page's
// thread at start-up (Remember) and from any thread afterwards.
void RememberOrigin();
const std::string& Origin();
// From any thread: the data dir's changes are written back to storage soon.
void PersistSoon();
// Persists, then logs nothing more and sets the title to "exit N".
void ReportExit(int code);

}  // namespace vp::WebPage
