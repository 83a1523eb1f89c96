#pragma once
// Cameras through Video4Linux2 (/dev/video*), frames converted to RGB by
// libv4l2 whatever the camera's own format.
#include <memory>

#include "platform/camera/WebCamTexture.h"

namespace vp {

std::unique_ptr<CameraBackend> MakeV4l2Cameras();

}  // namespace vp
