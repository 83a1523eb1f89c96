/*
 * Forwards each request as a static call on the class named PickerClass, passing title, output
 * name and size limit in the order the receiving side expects.
 */
#include "platform/picker/PickerAndroid.h"

#include "platform/native/NativeBridge.h"

namespace vp {

void PickerAndroid::Show(const std::string& title, const std::string& outputFileName, int maxSize) {
    NativeClass cls(PickerClass);
    cls.CallStatic("show", {title, outputFileName, maxSize});
}

void PickerAndroid::Capture(const std::string& title, const std::string& outputFileName, int maxSize) {
    NativeClass cls(PickerClass);
    cls.CallStatic("capture", {title, outputFileName, maxSize});
}

}  // namespace vp
