#include "platform/sdl/SdlMicrophone.h"

namespace vp {

std::unique_ptr<MicBackend> MakeSdlMic() { return MakeFakeMic("none"); }

}  // namespace vp
