#include "platform/camera/SystemCameras.h"

namespace vp {

// The page has no camera of its own here: the picker's capture input takes
// photos with the phone's camera app instead.
std::unique_ptr<CameraDriver> MakeSystemCameras() { return nullptr; }

}  // namespace vp
