// The XDG desktop portal's FileChooser over D-Bus: not built yet.
#include "platform/picker/PickerPlugin.h"

namespace vp {

std::unique_ptr<FileChooser> MakePortalChooser() { return nullptr; }

}  // namespace vp
