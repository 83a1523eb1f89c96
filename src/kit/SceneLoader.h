#pragma once
// Scene and link handlers bound to buttons of several scenes. Link addresses
// are settings ("policy_url", "site_url", "feedback_mail", "store_url").
#include <string>

#include "platform/engine/Component.h"

class SceneLoader : public vp::Component {
public:
    std::string SceneName;  // what LoadScene() opens when called without a name

    void LoadScene(const std::string& name);
    void LoadScene() { LoadScene(SceneName); }
    void PlayButton();
    void EditButton();
    void Policy();
    void Logo();
    void Feedback();
    void gotoStore();
    void ExitApplication();
    void ComplatedPanelOK();

private:
    static void OpenSetting(const char* key);
};
