#pragma once
// Where the recorder's screen puts things, in reference-canvas units (1920 x
// 1080, origin at the centre, y up), one namespace a panel. A position is in
// its parent's frame: a card's parts are placed from the card's centre.
#include "kit/UiKit.h"
#include "spot/SpotTemplate.h"

namespace recorder::layout {

inline constexpr vp::Vec2 kBoxSize{spot::kBoxWidth, spot::kBoxHeight};
inline constexpr vp::Vec2 kPlateLabelPos{0, 2};  // a label on a plate, a shade above its middle
// The source choice: a title and two mascots, the folder browser and a
// notice between them.
namespace choice {
inline constexpr vp::Vec2 kTitlePos{0, 400};
inline constexpr vp::Vec2 kTitleSize{1400, 130};
inline constexpr float kTitleFont = 92;
inline constexpr vp::Vec2 kGalleryPos{-380, -40};
inline constexpr vp::Vec2 kCameraPos{380, -40};
inline constexpr vp::Vec2 kMascotSize{520, 560};
inline constexpr vp::Vec2 kBodyPos{0, 40};
inline constexpr vp::Vec2 kBodySize{480, 480};
inline constexpr vp::Vec2 kPillPos{0, -250};
inline constexpr vp::Vec2 kPillSize{360, 100};
inline constexpr vp::Vec2 kPillLabelSize{340, 96};
inline constexpr float kPillFont = 58;
inline constexpr vp::Vec2 kBrowsePos{0, -455};
inline constexpr vp::Vec2 kBrowseSize{700, 110};
inline constexpr vp::Vec2 kBrowseLabelSize{kBrowseSize.x - 40, kBrowseSize.y - 10};
inline constexpr float kBrowseFont = 50;
}  // namespace choice
// A strip with one line on it, hidden until needed.
struct NoticeLayout {
    vp::Vec2 pos, size;
    vp::Color color;
    float radius;
    vp::Vec2 labelSize;
    float fontSize;
};
namespace choice {
inline constexpr NoticeLayout kNotice{
    .pos = {0, 292}, .size = {1400, 84}, .color = ui::kNotice, .radius = 45, .labelSize = {1360, 76}, .fontSize = 42};
}  // namespace choice
// The recording view around the photo box.
namespace view {
inline constexpr vp::Vec2 kFrameSize{1660, 960};
inline constexpr NoticeLayout kMicNotice{
    .pos = {0, 395}, .size = {820, 96}, .color = ui::kNotice, .radius = 48, .labelSize = {800, 90}, .fontSize = 46};
// The edit hint and the failed save share the strip under the photo.
inline constexpr vp::Vec2 kBottomNoticePos{0, -395};
inline constexpr NoticeLayout kEditHint{.pos = kBottomNoticePos,
                                 .size = {1240, 80},
                                 .color = vp::Color::Hex(0x9B7BEA, 0.95f),
                                 .radius = 40,
                                 .labelSize = {1220, 76},
                                 .fontSize = 36};
inline constexpr NoticeLayout kSaveFailed{.pos = kBottomNoticePos,
                                   .size = {1180, 100},
                                   .color = ui::kNotice,
                                   .radius = 50,
                                   .labelSize = {1150, 92},
                                   .fontSize = 44};
// The right-hand column, top to bottom.
inline constexpr vp::Vec2 kCancelPos{862, 405};
inline constexpr float kCancelSize = 120;
inline constexpr vp::Vec2 kTurnPos{862, 130};
inline constexpr float kTurnSize = 160;
inline constexpr vp::Vec2 kSavePos{855, -330};
inline constexpr vp::Vec2 kSaveSize{200, 200};
// Home and back, top left over both views.
inline constexpr vp::Vec2 kHomePos{-862, 440};
inline constexpr vp::Vec2 kBackPos{-862, 290};
inline constexpr float kNavSize = 130;
}  // namespace view
// A card over the dimmed screen while a picture loads.
namespace loading {
inline constexpr vp::Vec2 kCardSize{760, 500};
inline constexpr vp::Vec2 kSpinnerPos{0, 60};
inline constexpr vp::Vec2 kSpinnerSize{190, 190};
inline constexpr vp::Vec2 kTextPos{0, -130};
inline constexpr vp::Vec2 kTextSize{680, 110};
inline constexpr float kTextFont = 54;
}  // namespace loading
namespace saving {
inline constexpr vp::Vec2 kCardSize{900, 590};
inline constexpr vp::Vec2 kMascotPos{0, 95};
inline constexpr vp::Vec2 kMascotSize{300, 300};
inline constexpr float kMascotFloat = 12;
inline constexpr vp::Vec2 kTextPos{0, -105};
inline constexpr vp::Vec2 kTextSize{800, 90};
inline constexpr float kTextFont = 56;
inline constexpr vp::Vec2 kBarPos{0, -200};
inline constexpr vp::Vec2 kBarSize{620, 44};
}  // namespace saving
// The saved photo's card with confetti falling over the screen.
namespace done {
inline constexpr int kConfettiCount = 12;
inline constexpr float kConfettiFirstX = -860, kConfettiStep = 156, kConfettiTop = 600;
inline constexpr vp::Vec2 kConfettiSize{110, 110};
inline constexpr float kConfettiFall = -1250;  // from above the screen to below it
inline constexpr vp::Vec2 kCardPos{0, 20};
inline constexpr vp::Vec2 kCardSize{1100, 720};
inline constexpr vp::Vec2 kTitlePos{0, -182};
inline constexpr vp::Vec2 kTitlePlateSize{860, 116};
inline constexpr vp::Vec2 kTitleSize{700, 100};
inline constexpr float kTitleFont = 66;
inline constexpr float kButtonsY = -340;
inline constexpr vp::Vec2 kPlayPos{170, kButtonsY};
inline constexpr float kPlaySize = 190;
inline constexpr vp::Vec2 kNewPos{-170, kButtonsY};
inline constexpr float kNewSize = 170;
inline constexpr vp::Vec2 kHomePos{-430, kButtonsY};
inline constexpr float kHomeSize = 130;
}  // namespace done
namespace discard {
inline constexpr vp::Vec2 kCardSize{1000, 655};
inline constexpr vp::Vec2 kMascotPos{0, 130};
inline constexpr vp::Vec2 kMascotSize{250, 250};
inline constexpr float kMascotFloat = 10;
inline constexpr vp::Vec2 kTrashPos{170, 200};
inline constexpr vp::Vec2 kTrashSize{100, 100};
inline constexpr vp::Vec2 kQuestionPos{0, -40};
inline constexpr vp::Vec2 kQuestionSize{880, 90};
inline constexpr float kQuestionFont = 62;
inline constexpr vp::Vec2 kTextPos{0, -110};
inline constexpr vp::Vec2 kTextSize{880, 60};
inline constexpr float kTextFont = 40;
inline constexpr vp::Vec2 kYesPos{180, -222};
inline constexpr vp::Vec2 kNoPos{-180, -222};
inline constexpr ui::PillLabel kAnswerLabel{.size = {280, 120}, .fontSize = 52};
}  // namespace discard
// The live camera: its preview in a frame, the capture and switch buttons
// on the right.
namespace camera {
inline constexpr vp::Vec2 kPreviewPos{-90, 0};
inline constexpr vp::Vec2 kPreviewBoxSize{1420, 800};
inline constexpr float kPreviewRadius = 36;
inline constexpr vp::Vec2 kPreviewSize{1420, 799};
inline constexpr vp::Vec2 kFrameSize{1474, 852};
inline constexpr vp::Vec2 kCapturePos{790, -40};
inline constexpr float kCaptureSize = 230;
inline constexpr vp::Vec2 kSwitchPos{790, -330};
inline constexpr float kSwitchSize = 160;
inline constexpr vp::Vec2 kClosePos{800, 420};
inline constexpr float kCloseSize = 120;
}  // namespace camera

}  // namespace recorder::layout
