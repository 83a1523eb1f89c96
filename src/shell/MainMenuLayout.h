#pragma once
// Where the main menu's panels put things, in reference-canvas units (1920 x
// 1080, origin at the centre, y up), one namespace a panel. A position is in
// its parent's frame: a card's parts are placed from the card's centre.
#include "kit/UiKit.h"

namespace shell::layout {

// Pieces several panels share.
inline constexpr vp::Color kSoftInk = vp::Color::Hex(0x5A4E7C);
inline constexpr vp::Color kLink = vp::Color::Hex(0x2F7FD8);
inline constexpr vp::Color kWarn = vp::Color::Hex(0xE5484D);
inline constexpr vp::Vec2 kModalCardSize{1300, 850};  // the consent and settings cards
inline constexpr float kCloseSize = 110;
inline constexpr vp::Vec2 kWideButtonSize{420, 130};
inline constexpr vp::Vec2 kWideLabelPos{0, 6};
inline constexpr vp::Vec2 kWideLabelInset{40, 20};  // the label's box inside the button's
inline constexpr float kWideFont = 56;
inline constexpr vp::Vec2 kSwitchSize{180, 99};
inline constexpr float kVoiceSpotSize = 120;

// The tutorial: three pages side by side on a carousel, and a bar along the
// bottom.
namespace tutorial {
inline constexpr vp::Vec2 kCardPos{0, 30};
inline constexpr vp::Vec2 kCardSize{1700, 780};
inline constexpr vp::Color kCardColor = vp::Color::Hex(0xFBFAFF);
inline constexpr float kCardRadius = 64;
inline constexpr vp::Vec2 kTitlePos{470, 200};
inline constexpr vp::Vec2 kTitleSize{760, 120};
inline constexpr float kTitleFont = 74;
inline constexpr vp::Vec2 kTextPos{470, -10};
inline constexpr vp::Vec2 kTextSize{740, 300};
inline constexpr float kTextFont = 44;
// The tablet with a photo, on the left of pages 1 and 2.
inline constexpr vp::Vec2 kTabletPos{-400, 30};
inline constexpr vp::Vec2 kTabletSize{760, 480};
inline constexpr float kTabletFloat = 8;
inline constexpr vp::Vec2 kTabletPhotoPos{0, 2};
inline constexpr vp::Vec2 kTabletPhotoSize{648, 366};
inline constexpr vp::Vec2 kHandSize{170, 170};
inline constexpr float kHandFloat = -14;
// Page 1, on the tablet.
inline constexpr vp::Vec2 kMotherSpotPos{140, 28};
inline constexpr vp::Vec2 kBrotherSpotPos{51, -62};
inline constexpr vp::Vec2 kMicPos{330, 200};
inline constexpr vp::Vec2 kMicSize{150, 150};
inline constexpr vp::Vec2 kHand1Pos{150, -120};
// Page 2: a spot and a hand on the tablet, the child and a star on the page.
inline constexpr vp::Vec2 kStrawberrySpotPos{30, -72};
inline constexpr vp::Vec2 kHand2Pos{130, -150};
inline constexpr vp::Vec2 kKidPos{-790, -250};
inline constexpr vp::Vec2 kKidSize{330, 330};
inline constexpr vp::Vec2 kStarPos{-50, 250};
inline constexpr vp::Vec2 kStarSize{110, 110};
// Page 3: a fan of three category tiles, the mascot with its spot and the
// grown-ups' corner.
inline constexpr float kTileMiddleX = -190, kTileStep = 125, kTileY = 200;
inline constexpr vp::Vec2 kTileSize{152, 176};
inline constexpr float kTileTilt = 12;  // degrees: the left tile leans one way, the right the other
inline constexpr vp::Vec2 kMascotPos{-560, -10};
inline constexpr vp::Vec2 kMascotSize{440, 440};
inline constexpr float kMascotFloat = 14;
inline constexpr vp::Vec2 kMascotSpotPos{175, 40};
inline constexpr vp::Vec2 kCornerPos{-160, -230};
inline constexpr vp::Vec2 kCornerSize{360, 130};
inline constexpr vp::Vec2 kLockPos{-110, 0};
inline constexpr vp::Vec2 kLockSize{130, 130};
inline constexpr vp::Vec2 kSumPos{70, 4};
inline constexpr vp::Vec2 kSumSize{240, 90};
inline constexpr float kSumFont = 56;
inline constexpr vp::Color kSumColor = vp::Color::Hex(0x008000);
// The bar: the page dots in the middle, next or let's start on the right.
inline constexpr vp::Vec2 kBarPos{0, -400};
inline constexpr vp::Vec2 kBarSize{1920, 120};
inline constexpr float kDotFirstX = -60, kDotStep = 60;
inline constexpr vp::Vec2 kNextPos{800, kBarPos.y};
inline constexpr vp::Vec2 kNextSize{170, 170};
inline constexpr vp::Vec2 kLetsStartPos{690, kBarPos.y};
inline constexpr vp::Vec2 kClosePos{840, 440};
}  // namespace tutorial

// The consent card: the shield on the left, the words on the right, the
// switch and its line, the policy link and the confirm button below.
namespace consent {
inline constexpr vp::Vec2 kTitlePos{0, 310};
inline constexpr vp::Vec2 kTitleSize{1100, 110};
inline constexpr float kTitleFont = 68;
inline constexpr vp::Vec2 kShieldPos{-400, 60};
inline constexpr vp::Vec2 kShieldSize{300, 300};
inline constexpr float kShieldFloat = 10;
inline constexpr vp::Vec2 kTextPos{150, 90};
inline constexpr vp::Vec2 kTextSize{760, 300};
inline constexpr float kTextFont = 40;
inline constexpr vp::Vec2 kSwitchPos{-400, -120};
inline constexpr vp::Vec2 kAcceptPos{130, -120};
inline constexpr vp::Vec2 kAcceptSize{820, 100};
inline constexpr float kAcceptFont = 38;
inline constexpr vp::Vec2 kPolicyPos{130, -195};
inline constexpr vp::Vec2 kPolicySize{820, 60};
inline constexpr float kPolicyFont = 34;
inline constexpr vp::Vec2 kConfirmPos{0, -295};
}  // namespace consent

// The profile form: the name on top, boy or girl on the left, the four age
// bands two by two on the right, save at the bottom.
namespace profile {
inline constexpr vp::Vec2 kCardPos{0, -10};
inline constexpr vp::Vec2 kCardSize{1660, 980};
inline constexpr vp::Color kCardColor = vp::Color::Hex(0xB8A6F0);
inline constexpr float kCardRadius = 70;
inline constexpr vp::Vec2 kFaceSize{1640, 960};  // the card's border shows around it
inline constexpr vp::Color kFaceColor = vp::Color::Hex(0xFFFDF8);
inline constexpr float kFaceRadius = 62;
inline constexpr vp::Vec2 kTitlePos{0, 390};
inline constexpr vp::Vec2 kTitleSize{1400, 110};
inline constexpr float kTitleFont = 70;
inline constexpr vp::Vec2 kNameLabelPos{-170, 290};
inline constexpr vp::Vec2 kNameLabelSize{500, 60};
inline constexpr float kNameLabelFont = 38;
inline constexpr vp::Vec2 kFieldPos{0, 205};
inline constexpr vp::Vec2 kFieldSize{900, 130};
inline constexpr vp::Vec2 kFieldTextPos{50, 4};
inline constexpr vp::Vec2 kFieldTextSize{720, 100};
inline constexpr float kFieldFont = 54;
inline constexpr float kHintFont = 50;
inline constexpr vp::Color kHintColor = vp::Color::Hex(0x7F72A6);
inline constexpr vp::Vec2 kWarningPos{0, 112};
inline constexpr vp::Vec2 kWarningSize{1200, 60};
inline constexpr float kWarningFont = 38;
inline constexpr float kChoiceY = -120, kBoyX = -560, kGirlX = -220;
inline constexpr vp::Vec2 kChoiceSize{300, 333};
inline constexpr vp::Vec2 kChoiceKidPos{0, 24};
inline constexpr vp::Vec2 kChoiceKidSize{280, 280};
inline constexpr vp::Vec2 kChoiceLabelPos{0, -128};
inline constexpr vp::Vec2 kChoiceLabelSize{280, 60};
inline constexpr float kChoiceFont = 44;
inline constexpr vp::Vec2 kChoiceFrameSize{334, 367};
inline constexpr vp::Vec2 kAgeLabelPos{430, 40};
inline constexpr vp::Vec2 kAgeLabelSize{600, 70};
inline constexpr float kAgeLabelFont = 46;
inline constexpr float kAgeLeftX = 270, kAgeRightX = 600, kAgeTopY = -60, kAgeBottomY = -200;
inline constexpr vp::Vec2 kAgeSize{300, 120};
inline constexpr vp::Vec2 kAgeTextPos{0, 6};
inline constexpr vp::Vec2 kAgeTextSize{280, 100};
inline constexpr float kAgeFont = 46;
inline constexpr vp::Vec2 kSavePos{0, -390};
inline constexpr vp::Vec2 kClosePos{760, 420};
}  // namespace profile

// The settings card: music, sound and language on the left, the child's
// profile on the right, the links below them and OK and cancel at the bottom.
namespace settings {
inline constexpr vp::Vec2 kTitlePos{0, 310};
inline constexpr vp::Vec2 kTitleSize{1000, 110};
inline constexpr float kTitleFont = 72;
// A row: its icon, its label and its switch.
inline constexpr float kMusicRowY = 185, kSoundRowY = 65, kLanguageRowY = -50;
inline constexpr float kIconX = -480, kRowLabelX = -250, kSwitchX = -10;
inline constexpr float kRowLabelRaise = 4;  // the label sits a shade above the row's middle
inline constexpr vp::Vec2 kIconSize{115, 115};
inline constexpr vp::Vec2 kRowLabelSize{280, 80};
inline constexpr float kRowFont = 50;
// The language row: its label and a pill per language.
inline constexpr float kLanguageLabelX = -420;
inline constexpr vp::Vec2 kLanguageLabelSize{250, 70};
inline constexpr float kLanguageLabelFont = 44;
inline constexpr float kLanguageX = -170, kLanguageStep = 175;
inline constexpr vp::Vec2 kLanguageSize{165, 72};
inline constexpr vp::Color kLanguageColor = ui::kSky;  // the chosen one turns ui::kOrange (Settings)
inline constexpr vp::Vec2 kLanguageLabelPos{0, 2};
inline constexpr vp::Vec2 kLanguageTextSize{kLanguageSize.x - 20, kLanguageSize.y - 8};
inline constexpr float kLanguageFont = 36;
// The child's profile, a box that is also the way to change it.
inline constexpr float kProfileX = 370;
inline constexpr vp::Vec2 kProfileBoxPos{kProfileX, 40};
inline constexpr vp::Vec2 kProfileBoxSize{420, 440};
inline constexpr vp::Color kProfileBoxColor = vp::Color::Hex(0xF1ECFF);
inline constexpr float kProfileBoxRadius = 44;
inline constexpr vp::Vec2 kEditIconPos{535, 210};
inline constexpr vp::Vec2 kEditIconSize{76, 76};
inline constexpr vp::Vec2 kProfileTitlePos{kProfileX, 220};
inline constexpr vp::Vec2 kProfileTitleSize{400, 60};
inline constexpr float kProfileTitleFont = 36;
inline constexpr vp::Vec2 kGenderPos{kProfileX, 60};
inline constexpr vp::Vec2 kGenderSize{250, 250};
inline constexpr vp::Vec2 kUserNamePos{kProfileX, -95};
inline constexpr vp::Vec2 kUserNameSize{400, 70};
inline constexpr float kUserNameFont = 52;
inline constexpr vp::Vec2 kUserAgePos{kProfileX, -145};
inline constexpr vp::Vec2 kUserAgeSize{400, 50};
inline constexpr float kUserAgeFont = 38;
// The links: the maker's logo, the policy and the bin on the left, the
// family album under the profile.
inline constexpr vp::Vec2 kLogoPos{-470, -165};
inline constexpr vp::Vec2 kLogoSize{110, 110};
inline constexpr vp::Vec2 kPolicyPos{-200, -145};
inline constexpr vp::Vec2 kPolicySize{380, 64};
inline constexpr vp::Vec2 kBinPos{-200, -210};
inline constexpr vp::Vec2 kBinSize{380, 60};
inline constexpr vp::Vec2 kFamilyPos{kProfileX, -222};
inline constexpr vp::Vec2 kFamilySize{420, 64};
inline constexpr float kLinkFont = 38;
// OK and cancel.
inline constexpr float kAnswerY = -320, kOkX = 180, kCancelX = -180;
// 48: "Abbrechen" fits the pill with its outline.
inline constexpr ui::PillLabel kAnswerLabel{.size = {260, 120}, .fontSize = 48};
}  // namespace settings

// The age path along the bottom of the menu, its four stops and the mascot
// that stands on the child's.
namespace agepath {
inline constexpr vp::Vec2 kPathPos{0, -400};
inline constexpr vp::Vec2 kPathSize{1500, 200};
inline constexpr vp::Vec2 kStops[] = {{-568, -416}, {-185, -363}, {185, -363}, {568, -416}};
inline constexpr vp::Vec2 kStopSize{200, 136};
inline constexpr vp::Vec2 kStopLabelPos{0, 10};
inline constexpr vp::Vec2 kStopLabelSize{180, 70};
inline constexpr float kStopFont = 44;
inline constexpr vp::Vec2 kMascotPos{0, -300};
inline constexpr vp::Vec2 kMascotSize{200, 200};
inline constexpr float kMascotFloat = 10;
inline constexpr vp::Vec2 kBadgePos{0, 128};
inline constexpr vp::Vec2 kBadgeSize{190, 58};
inline constexpr vp::Vec2 kBadgeLabelPos{0, 2};
inline constexpr vp::Vec2 kBadgeLabelSize{180, 56};
inline constexpr float kBadgeFont = 36;
}  // namespace agepath

// Slide-to-quit: the knob, and the hint strip across the screen at its height.
namespace quit {
inline constexpr vp::Vec2 kKnobSize{130, 130};
inline constexpr vp::Vec2 kStripSize{1840, 130};
inline constexpr vp::Color kStripColor = vp::Color::Hex(0x1E1633, 0.6f);
inline constexpr vp::Vec2 kChevronsPos{-700, 0};
inline constexpr vp::Vec2 kChevronsSize{250, 100};
inline constexpr vp::Vec2 kHintPos{60, 2};
inline constexpr vp::Vec2 kHintSize{1200, 90};
inline constexpr float kHintFont = 44;
}  // namespace quit

namespace storage {
inline constexpr vp::Vec2 kCardSize{1200, 640};
inline constexpr vp::Vec2 kTitlePos{0, 210};
inline constexpr vp::Vec2 kTitleSize{1050, 110};
inline constexpr float kTitleFont = 64;
inline constexpr vp::Vec2 kTextPos{0, 20};
inline constexpr vp::Vec2 kTextSize{1000, 260};
inline constexpr float kTextFont = 42;
inline constexpr vp::Vec2 kOkPos{0, -210};
}  // namespace storage

}  // namespace shell::layout
