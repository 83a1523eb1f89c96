#pragma once
// Progress lines for benchmarks that time the app as a whole process: when
// the environment names a descriptor in VP_MARK_FD, the frame loops write
// "frame" once the first frame is drawn and "scene NAME" once a scene is
// first shown (in a window) or has become active (fixed steps). Nothing is
// written otherwise.
#include <string>

namespace vp {

class StartMarks {
public:
    static void Note(const std::string& line);
    // Notes "scene NAME" when the active scene differs from the last noted one.
    static void NoteScene(const std::string& scene);
};

}  // namespace vp
