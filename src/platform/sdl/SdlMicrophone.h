#pragma once
// The microphone through SDL2's audio capture.
#include <memory>

#include "platform/mic/Microphone.h"

namespace vp {

std::unique_ptr<MicDriver> MakeSdlMic();

}  // namespace vp
