#include "platform/picker/PickerPlugin.h"

namespace vp {

// No desktop chooser in a page; the gallery is the page's file input.
std::unique_ptr<FileChooser> PickerPlugin::FindChooser() { return nullptr; }

}  // namespace vp
