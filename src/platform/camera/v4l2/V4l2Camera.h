#pragma once
// Cameras through Video4Linux2 (/dev/video*), frames converted to RGB by
// libv4l2 whatever the camera's own format.
#include <memory>

#include "platform/camera/WebCamTexture.h"

namespace vp {

std::unique_ptr<CameraDriver> MakeV4l2Cameras();

// One RGB24 frame (rows `stride` bytes apart) into `dst` as opaque RGBA.
void ExpandRgb24(const uint8_t* rgb, int width, int height, int stride, Image& dst);

}  // namespace vp
