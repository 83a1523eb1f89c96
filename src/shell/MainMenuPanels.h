#pragma once
// Builders of the main menu's shell screens, called by the scene builder:
// the tutorial carousel, the consent step, the profile form, the settings
// panel, the age path and the slide-to-quit control.
#include "platform/engine/GameObject.h"

class SceneLoader;
class UserInfo;

namespace shell {

// Each builds its panel under `canvas`, hidden, and wires `user`.
vp::GameObject* BuildTutorial(vp::GameObject* canvas, UserInfo* user);
vp::GameObject* BuildConsent(vp::GameObject* canvas, UserInfo* user, SceneLoader* loader);
vp::GameObject* BuildProfileForm(vp::GameObject* canvas, UserInfo* user);
vp::GameObject* BuildSettingsPanel(vp::GameObject* canvas, SceneLoader* loader);
// The object "MenuController" with the path, its stops and the mascot.
vp::GameObject* BuildAgePath(vp::GameObject* canvas);
// "Confirm": the knob sits at `knobPos`; its hint strip runs across the top.
vp::GameObject* BuildQuitSlider(vp::GameObject* parent, vp::Vec2 knobPos);

// "StorageNotice": tells the parent, once a run, that nothing can be kept on
// the device (the preferences live in memory or cannot be written). Null
// when there is nothing to say or it was said already.
vp::GameObject* BuildStorageNotice(vp::GameObject* canvas);
// Lets the next build show it again (tests run many starts in one process).
void ResetStorageNoticeForTest();

}  // namespace shell
