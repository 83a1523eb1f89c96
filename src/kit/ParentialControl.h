#pragma once
// The parental gate: before a parents' function opens it asks a simple
// arithmetic question and lets the request through only on the right answer.
// The scene names its object "ParentialControl".
#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/ui/Text.h"

class ParentialControl : public vp::Component {
public:
    static ParentialControl* Instance() { return instance_.get(); }

    vp::Text* QuestionText = nullptr;
    vp::GameObject* QuestionPanel = nullptr;
    int Ansver = 0;
    std::string SceneName;
    // Called as a request comes in, before anything is asked; the player's
    // scene sets it so that the request counts as a tap there.
    std::function<void()> OnRequest;
    // What a right answer to the age path's question opens (the main menu
    // wires its profile form).
    std::function<void()> OnAgePath;

    // Row r (1..9) of the question table: the question text and its answer.
    struct Question {
        const char* text;
        int answer;
    };
    static Question QuestionRow(int r);
    // Every distinct answer of the table.
    static std::vector<int> AllAnswers();
    // The answer is typed on a pad of the ten digits, so a random tap on it
    // passes one time in ten; any digit answers, and a wrong one closes.
    static constexpr int kPadDigits = 10;

    // One visit of the grown-ups' side: after a right answer the gate lets
    // every further request through until the visit ends: a screen with a
    // gate opens outside edit mode (the child's side), or the main menu's
    // parents' panels close.
    static bool InVisit() { return visit_; }
    static void EndVisit() { visit_ = false; }

    bool CheckWiring() override;
    void Awake() override;
    void AskQuestion(const std::string& _SceneName);
    void AskQuestion();
    void AskQuestion(int Age);
    // A parents' function that is not a scene (an album export, a web page):
    // `onPass` runs on the right answer; a wrong answer or closing drops it.
    void AskQuestion(const std::string& request, std::function<void()> onPass);
    void Forget() { onPass_ = nullptr; }
    void AnsverQuestion(int _result);
    bool IsAsking() const { return QuestionPanel->activeSelf(); }

private:
    void ShowQuestion();
    void Pass();
    std::function<void()> onPass_;
    static inline bool visit_ = false;
    static inline vp::Ref<ParentialControl> instance_;
};

namespace ui {
// The gate's object name, found by the screens that ask it and by scripts.
inline constexpr const char* kGateName = "ParentialControl";
// Builds the gate's object "ParentialControl" (hidden panel, answer buttons)
// under `canvas`, on top of everything else, and returns its component.
ParentialControl* BuildParentalGate(vp::GameObject* canvas);
}  // namespace ui
