#pragma once
// The main menu's profile component: it runs everything around the first
// start. At creation it switches analytics collection on and runs the
// library load; on a first start it shows the tutorial carousel, the consent
// step and the profile form; later the form is reopened through the gate on
// the age path, and the tutorial by the parents' introduction button.
#include <string>

#include "platform/engine/Animator.h"
#include "platform/engine/Component.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/engine/Pointer.h"

class UserInfo : public vp::Component {
public:
    static UserInfo* Instance() { return instance_.get(); }

    // Wired by the scene.
    vp::GameObject* Parent = nullptr;
    vp::GameObject* IntroPanel = nullptr;
    vp::GameObject* ProfilPanel = nullptr;  // its animator has the trigger "Warning"
    vp::GameObject* GDPRPanel = nullptr;
    vp::GameObject* MenuController = nullptr;
    vp::GameObject* Boy_Frame = nullptr;
    vp::GameObject* Girl_Frame = nullptr;
    vp::GameObject* CloseButton = nullptr;
    vp::GameObject* FoodNupi = nullptr;
    vp::Button* Age1 = nullptr;
    vp::Button* Age3 = nullptr;
    vp::Button* Age4 = nullptr;
    vp::Button* Age5 = nullptr;
    vp::Button* ConfirmButton = nullptr;
    vp::Animator* TutorialAnim = nullptr;
    vp::InputField* NameInput = nullptr;

    // Working fields. Points are screen pixels (bottom-left origin), flat.
    int SwipeLenght = 500;
    std::string Name;
    std::string Gender;
    int Age = 0;
    std::string Age_S;
    vp::Vec2 StartPoz, CurrentPoz;
    bool Dragging = false, MovigLeft = false, MovingRight = false;
    float SwipeTimeStuck = 0;

    static constexpr float NextLoopDelay = 7.f;
    static constexpr float SwipeSpeed = 0.75f;  // "Time" units per second of an automatic move

    bool CheckWiring() override;
    void Awake() override;
    void Update() override;

    void ConfirmGender(bool isBoy);
    void ConfirmAge(int _Age);
    void EnableAllAges();
    void SaveProfile();
    void SendInformation();
    void ShowProfile();
    void TutorialStart();
    void TutorialEnd();
    // Ends an automatic move and the reminder (the carousel closes or opens).
    void StopTutorialMoves();
    void AcceptPrivacyPolicyToogle(bool State);
    void ConfirmGDPR();
    void TutorialSwipe(bool state);
    void TutorialSwipe(const vp::PointerData& eventData);
    void TutorialNextButton();
    void ActiveNextButtonLoop();

    // The age string and the label of an age value ("" for other values).
    static const char* AgeString(int age);
    static const char* AgeLabel(int age);
    // Length in 16-bit text units, as the name rule counts it.
    static size_t Utf16Length(const std::string& utf8);

private:
    int Page() const;  // 1..3 while the carousel rests on a page, else 0
    void ScheduleNextLoop();
    void SetMove(const char* trigger);  // resets "Next" and "Prew", then sets one
    void WriteProfileRecord();
    static inline vp::Ref<UserInfo> instance_;
};
