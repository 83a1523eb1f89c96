#pragma once
// The settings panel: music and sound switches kept in step with the
// preferences "Music" and "Sound", and a summary of the child's profile.
// OK, Cancel and the links are wired in the scene (ButtonCode, SceneLoader).
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/render/Texture.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

class Settings : public vp::Component {
public:
    static Settings* Instance() { return instance_.get(); }

    vp::Toggle* Music_Toggle = nullptr;
    vp::Toggle* Sound_Toggle = nullptr;
    vp::ImageView* Gender = nullptr;
    vp::TexturePtr Boy, Girl;
    vp::Text* UserName = nullptr;
    vp::Text* UserAge = nullptr;

    bool CheckWiring() override;
    void Awake() override;
    void Start() override { Refresh(); }
    // Sends "settings_button" and brings the panel in step with the
    // preferences; a switch out of step runs its change handler.
    void Refresh();
    void SetSound(bool State);
    void SetMusic(bool State);
    // Stores the language and rebuilds the screen in it, with this panel
    // open again.
    void SetLanguage(const std::string& code);
    // The language buttons, in StringExtensions::kLanguages' order.
    std::vector<vp::ImageView*> LanguageButtons;
    void ShowLanguage();
    // Set while the screen is rebuilt for a new language.
    static inline bool reopen = false;

private:
    static inline vp::Ref<Settings> instance_;
};
