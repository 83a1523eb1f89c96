#include "platform/camera/v4l2/V4l2Camera.h"

namespace vp {

std::unique_ptr<CameraBackend> MakeV4l2Cameras() { return MakeFakeCamera("none"); }

}  // namespace vp
