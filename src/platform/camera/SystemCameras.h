#pragma once
// The system's real cameras, one maker per build: V4L2 on the desktop
// (camera/v4l2/), getUserMedia in a browser page (web/).
#include <memory>

#include "platform/camera/WebCamTexture.h"

namespace vp {

std::unique_ptr<CameraDriver> MakeSystemCameras();

}  // namespace vp
