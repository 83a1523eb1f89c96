#pragma once
// The picker bridge over the native plugin: the static calls "show" and
// "capture" on the class named PickerClass. The class handle is released after the call, also
// when it throws; the error reaches the caller.
#include <string>

#include "platform/picker/IPicker.h"

namespace vp {

class PickerAndroid : public IPicker {
public:
    static inline std::string PickerClass = "org.voicedphotos.picker.PhotoPicker";
    static constexpr const char* OutputFileName = "picked_photo";
    static constexpr const char* ReceiverObject = "MediaPicker";

    void Show(const std::string& title, const std::string& outputFileName, int maxSize) override;
    void Capture(const std::string& title, const std::string& outputFileName, int maxSize) override;
};

}  // namespace vp
