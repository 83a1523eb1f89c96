/*
 * Holds back a parents' request until a sum is answered, then carries it out. Each AskQuestion
 * form stores what is wanted in SceneName and onPass_, then goes to ShowQuestion, or straight to
 * Pass during a visit. The pad's digits end in AnsverQuestion, which calls Pass or hides the
 * panel. Pass prefers the callback, then a scene, then the age path. The visit flag is static, so
 * it carries over from one scene's gate to the next.
 */
#include "kit/ParentialControl.h"
#include "platform/engine/Wiring.h"

#include <algorithm>
#include <set>

#include "kit/UiKit.h"
#include "core/Static_Val.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "services/StringExtensions.h"
#include "platform/log/Log.h"

namespace {
// Rows 3 and 6 are the same question on purpose: it comes up twice as often.
constexpr ParentialControl::Question kTable[9] = {
    {"1 x 2 = ?", 2}, {"2 x 2 = ?", 4}, {"1 x 4 = ?", 4}, {"2 x 3 = ?", 6}, {"3 x 2 = ?", 6},
    {"1 x 4 = ?", 4}, {"5 + 1 = ?", 6}, {"4 x 2 = ?", 8}, {"3 + 5 = ?", 8},
};
}  // namespace

ParentialControl::Question ParentialControl::QuestionRow(int r) {
    // Rows count from 1, and out-of-range ones are pulled in: 0 gives the first row and 12 the
    // ninth.
    return kTable[std::clamp(r, 1, 9) - 1];
}

std::vector<int> ParentialControl::AllAnswers() {
    // The set drops repeats and sorts, leaving 2, 4, 6 and 8. They are all single digits, which
    // the pad needs because one tap is a complete answer.
    std::set<int> s;
    for (auto& q : kTable) s.insert(q.answer);
    return {s.begin(), s.end()};
}

bool ParentialControl::CheckWiring() {
    return vp::CheckWires(*this, "ParentialControl",
                          {{"QuestionText", QuestionText}, {"QuestionPanel", QuestionPanel}});
}

void ParentialControl::Awake() {
    // The gate that woke last becomes the shared instance, replacing that of an earlier screen.
    instance_ = vp::MakeRef(this);
    // A screen with a gate outside edit mode is the child's: the grown-ups'
    // visit is over.
    if (!Static_Val::EditMode) EndVisit();
}

void ParentialControl::AskQuestion(const std::string& _SceneName) {
    if (OnRequest) OnRequest();
    if (Static_Val::EditMode) {
        // Leaving edit mode asks nothing. The flag is cleared before the load, so the next
        // screen's gate can see it in Awake and end the visit.
        Static_Val::EditMode = false;
        vp::World::Get().LoadScene(_SceneName);
        return;
    }
    SceneName = _SceneName;
    // Pass runs a stored callback in preference to a scene, so one left from an earlier request
    // would take this one's place.
    onPass_ = nullptr;
    if (SceneName == "Record") Static_Val::LogEvent("parent_button");
    if (visit_) return Pass();
    ShowQuestion();
}

void ParentialControl::AskQuestion(const std::string& request, std::function<void()> onPass) {
    SceneName = request;
    onPass_ = std::move(onPass);
    if (visit_) return Pass();
    ShowQuestion();
}

void ParentialControl::AskQuestion() {
    onPass_ = nullptr;
    // Serves as a marker, not a scene to load: Pass recognises it and calls OnAgePath.
    SceneName = "AgeLine";
    if (visit_) return Pass();
    ShowQuestion();
}

void ParentialControl::Pass() {
    // Set before the request is carried out, so a further request made from the callback goes
    // through without a question.
    visit_ = true;
    QuestionPanel->SetActive(false);
    if (onPass_) {
        auto pass = std::move(onPass_);
        // Emptied before the call, so the callback can store a new request without losing it on
        // return. The explicit null is needed because a moved-from std::function has no specified
        // content.
        onPass_ = nullptr;
        pass();
        return;
    }
    if (SceneName != "AgeLine") {
        vp::World::Get().LoadScene(SceneName);
        return;
    }
    if (OnAgePath) OnAgePath();
}

void ParentialControl::AskQuestion(int Age) {
    switch (Age) {
        case 2: Static_Val::LogEvent("click_0_24_on_path"); break;
        case 3: Static_Val::LogEvent("click_24_36_on_path"); break;
        case 4: Static_Val::LogEvent("click_age_4_5_on_path"); break;
        case 5: Static_Val::LogEvent("click_age_5_on_path"); break;
        // Other ages log nothing but are still asked the question.
        default: break;
    }
    AskQuestion();
}

void ParentialControl::ShowQuestion() {
    Question q = QuestionRow(vp::Random::Range(1, 10));
    Ansver = q.answer;
    // Needed for the colour tag in the text below to be read as markup.
    QuestionText->richText = true;
    QuestionText->text = StringExtensions::Localize("Question") + " \n  <color=#008000ff>" + q.text + "</color>\n";
    QuestionPanel->SetActive(true);
}

void ParentialControl::AnsverQuestion(int _result) {
    if (_result == Ansver) {
        Pass();
        return;
    }
    // A wrong answer opens nothing.
    onPass_ = nullptr;
    QuestionPanel->SetActive(false);
}

namespace ui {
using namespace vp;

namespace {
// The gate's card: the question on top, the pad under it.
constexpr Vec2 kCardSize{1100, 760};
constexpr Vec2 kQuestionPos{0, 195};
constexpr Vec2 kQuestionSize{960, 240};
constexpr float kQuestionFont = 60;
// The digits 1 to 9 and 0 in two rows of five, like a phone's pad.
constexpr float kPadSpacing = 190;
constexpr float kPadRowY[2] = {-20, -210};
constexpr Vec2 kDigitSize{160, 160};
constexpr Vec2 kDigitLabelPos{0, 4};
constexpr float kDigitFont = 80;
constexpr Vec2 kClosePos{500, 330};
constexpr Vec2 kCloseSize{110, 110};
}  // namespace

ParentialControl* BuildParentalGate(GameObject* canvas) {
    GameObject* root = ui::Node(canvas, kGateName, {0, 0}, ui::kCanvasSize);
    auto* gate = root->AddComponent<ParentialControl>();

    // The dimmer catches stray taps so nothing behind the gate reacts.
    GameObject* panel = ui::DimmedPanel(root, "QuestionPanel");
    GameObject* card = ui::Picture(panel, "Card", "ui/panel", {0, 0}, kCardSize)->gameObject();
    card->AddComponent<Animator>(ui::EntryController(0.f, 0.35f));
    auto* text = ui::Label(card, "QuestionText", "", kQuestionPos, kQuestionSize, kQuestionFont, ui::kInk);
    gate->QuestionText = text;
    gate->QuestionPanel = panel;

    for (int i = 0; i < ParentialControl::kPadDigits; ++i) {
        // Puts 0 after 9: i from 0 to 8 gives 1 to 9, and i = 9 gives 10 % 10 = 0. Digit 8 has i =
        // 7, so it stands in the second row at x = 190 * (2 - 2) = 0.
        int n = (i + 1) % ParentialControl::kPadDigits;
        auto* b = ui::PictureButton(card, "Answer_" + std::to_string(n), "ui/btn_answer",
                                    {kPadSpacing * float(i % 5 - 2), kPadRowY[i / 5]}, kDigitSize);
        ui::Label(b->gameObject(), "Number", std::to_string(n), kDigitLabelPos, kDigitSize, kDigitFont, ui::kWhite);
        b->gameObject()->AddComponent<Animator>(ui::PopController());
        b->onClick.Connect({gate, b}, [gate, n, b] {
            ui::Pop(b);
            gate->AnsverQuestion(n);
        });
        ui::ClickSoundOnEnter(b);
    }
    auto* close = ui::PictureButton(card, "CloseButton", "ui/btn_close", kClosePos, kCloseSize);
    close->onClick.Connect({panel, gate}, [panel, gate] {
        // Closing drops the waiting callback, just as a wrong answer does.
        gate->Forget();
        panel->SetActive(false);
    });
    ui::ClickSoundOnEnter(close);
    ui::MarkBack(close);
    panel->SetActive(false);
    return gate;
}

}  // namespace ui
