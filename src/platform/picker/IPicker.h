#pragma once
// The gallery picker bridge of the recorder's media picker:
//
//   std::unique_ptr<vp::IPicker> picker = std::make_unique<vp::PickerAndroid>();
//   picker->Show("Choose a Photo ...", vp::PickerAndroid::OutputFileName, 2048);
//   picker->Capture("Take a Photo ...", vp::PickerAndroid::OutputFileName, 2048);
//
// Capture asks the system's own camera app for a photo instead (a phone's
// page: the file input with `capture`); it answers as Show does, and with
// "OnUnavailable" where the system has no such app.
// Show returns at once; the answer comes in a later frame as a call by name
// on the object named vp::PickerAndroid::ReceiverObject ("MediaPicker"):
// give the media picker's component the vp::MessageReceiver base
// (platform/native/NativeBridge.h) and handle
//   "OnComplete"  arg: a plain local path (no scheme) of a picture file that
//                 the URL loader decodes, at most maxSize pixels on each side;
//   "OnFailure"   arg: a message; also sent when the parent cancels
//                 ("Picking cancelled");
//   "OnUnavailable" arg: a message; the desktop has no chooser to ask (the
//                 app then offers its own browser).
// On the desktop a picture file dropped onto the window answers an open
// chooser; dropped while no chooser is open, it is sent as "OnComplete" to the
// receiver if that object is active, so ignore OnComplete in states where a
// new picture is not wanted. An error of the call itself (no plugin) is
// thrown as vp::NativeCallError.
#include <string>

namespace vp {

class IPicker {
public:
    virtual ~IPicker() = default;
    virtual void Show(const std::string& title, const std::string& outputFileName, int maxSize) = 0;
    virtual void Capture(const std::string& title, const std::string& outputFileName, int maxSize) = 0;
};

}  // namespace vp
