/*
 * Writes progress lines to a descriptor given by the environment and does nothing without one.
 */
#include "platform/engine/StartMarks.h"

#include <unistd.h>

#include <cstdlib>

namespace vp {
namespace {
int Fd() {
    // Read once; a missing or empty variable gives -1, which turns every note off.
    static const int fd = [] {
        const char* v = std::getenv("VP_MARK_FD");
        return v && *v ? std::atoi(v) : -1;
    }();
    return fd;
}
std::string g_lastScene;
}  // namespace

void StartMarks::Note(const std::string& line) {
    if (Fd() < 0) return;
    std::string l = line + "\n";
    (void)!::write(Fd(), l.data(), l.size());
}

void StartMarks::NoteScene(const std::string& scene) {
    if (Fd() < 0 || scene.empty() || scene == g_lastScene) return;
    g_lastScene = scene;
    Note("scene " + scene);
}

}  // namespace vp
