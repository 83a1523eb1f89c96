// The parental gate: its question table, the three ways of asking, answers
// right and wrong, and edit mode letting the recorder through.
#include <regex>
#include <set>

#include "kit/UiKit.h"
#include "core/Static_Val.h"
#include "flows/FlowFixture.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "services/StringExtensions.h"
#include "kit/ParentialControl.h"

namespace {

class GateFlow : public FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        vp::World::Get().RegisterScene("GateHost", [] {
            ui::BuildParentalGate(ui::MakeCanvas("ui/bg_menu"));
        });
        Load("GateHost");
        Frames(2);
    }
    ParentialControl* Gate() const { return ParentialControl::Instance(); }
    int Count(const std::string& e) const {
        auto all = Events();
        return int(std::count(all.begin(), all.end(), e));
    }
};

int Evaluate(const std::string& q) {
    std::smatch m;
    EXPECT_TRUE(std::regex_match(q, m, std::regex(R"((\d) ([x+]) (\d) = \?)"))) << q;
    int a = std::stoi(m[1]), b = std::stoi(m[3]);
    return m[2] == "x" ? a * b : a + b;
}

TEST_F(GateFlow, EveryQuestionsAnswerIsItsResultAndHasAButton) {
    Gate()->AskQuestion("Record");
    std::set<int> answers;
    for (int r = 1; r <= 9; ++r) {
        auto q = ParentialControl::QuestionRow(r);
        EXPECT_EQ(q.answer, Evaluate(q.text)) << "row " << r;
        answers.insert(q.answer);
        EXPECT_TRUE(Active("Answer_" + std::to_string(q.answer))) << "no button offers " << q.answer;
    }
    EXPECT_EQ(std::string(ParentialControl::QuestionRow(3).text), ParentialControl::QuestionRow(6).text);
    auto offered = ParentialControl::AllAnswers();
    EXPECT_EQ(std::set<int>(offered.begin(), offered.end()), answers);
}

TEST_F(GateFlow, EachAskDrawsARowOfTheTableAndShowsItInGreen) {
    std::set<std::string> seen;
    for (int i = 0; i < 300; ++i) {
        Gate()->AskQuestion("Record");
        ASSERT_TRUE(Gate()->IsAsking());
        const std::string& t = Gate()->QuestionText->text;
        const std::string head = StringExtensions::Localize("Question") + " \n  <color=#008000ff>";
        ASSERT_EQ(t.rfind(head, 0), 0u) << t;
        ASSERT_EQ(t.substr(t.size() - 9), "</color>\n");
        std::string q = t.substr(head.size(), t.size() - head.size() - 9);
        EXPECT_EQ(Gate()->Ansver, Evaluate(q));
        seen.insert(q);
    }
    EXPECT_EQ(seen.size(), 8u) << "eight distinct questions, every row drawn";
}

TEST_F(GateFlow, TheRightAnswerOpensTheSceneAndAWrongOneClosesTheGate) {
    Gate()->AskQuestion("MainMenu");
    EXPECT_EQ(Count("parent_button"), 0) << "only the recorder's request is counted";
    Gate()->AnsverQuestion(Gate()->Ansver + 1);
    EXPECT_FALSE(Gate()->IsAsking());
    Frames(2);
    EXPECT_EQ(vp::World::Get().ActiveSceneName(), "GateHost");

    Gate()->AskQuestion("Record");
    EXPECT_EQ(Count("parent_button"), 1);
    Step(0.4f);  // the card pops in
    Tap("Answer_" + std::to_string(Gate()->Ansver));
    Frames(2);
    EXPECT_EQ(vp::World::Get().ActiveSceneName(), "Record") << "the recorder opens";

    Load("GateHost");
    Frames(2);
    Gate()->AskQuestion("MainMenu");
    Gate()->AnsverQuestion(Gate()->Ansver);
    Frames(2);
    EXPECT_EQ(vp::World::Get().ActiveSceneName(), "MainMenu");
}

TEST_F(GateFlow, TheAgePathSendsItsStopsEventAndAsksForTheProfileForm) {
    struct Case {
        int age;
        const char* event;
    } cases[] = {{2, "click_0_24_on_path"}, {3, "click_24_36_on_path"}, {4, "click_age_4_5_on_path"},
                 {5, "click_age_5_on_path"}, {6, nullptr}, {1, nullptr}};
    vp::Prefs::SetInt("GDPR", 1);  // the events name the band: sent only after consent
    for (const auto& c : cases) {
        // Each ask its own visit, as when the form was closed in between.
        ParentialControl::EndVisit();
        size_t before = Events().size();
        Gate()->AskQuestion(c.age);
        EXPECT_TRUE(Gate()->IsAsking()) << c.age;
        EXPECT_EQ(Gate()->SceneName, "AgeLine");
        auto after = Events();
        if (c.event) {
            ASSERT_EQ(after.size(), before + 1) << c.age;
            EXPECT_EQ(after.back(), c.event);
        } else {
            EXPECT_EQ(after.size(), before) << "no event for " << c.age;
        }
        Gate()->AnsverQuestion(Gate()->Ansver);
        EXPECT_FALSE(Gate()->IsAsking()) << "the form opens and the panel goes";
    }
    Frames(2);
    EXPECT_EQ(vp::World::Get().ActiveSceneName(), "GateHost") << "the profile form is not a scene";
}

TEST_F(GateFlow, InEditModeTheRecorderOpensWithoutAQuestion) {
    Static_Val::EditMode = true;
    Gate()->AskQuestion("Record");
    // Outside a frame the scene changes at once and takes the gate with it.
    EXPECT_TRUE(!Gate() || !Gate()->IsAsking());
    EXPECT_FALSE(Static_Val::EditMode);
    EXPECT_EQ(Count("parent_button"), 0);
    Frames(2);
    EXPECT_EQ(vp::World::Get().ActiveSceneName(), "Record");
}


// The answer is typed on a pad of the ten digits and any digit answers, so a
// random tap passes one time in ten; a wrong digit opens nothing.
TEST_F(GateFlow, TheAnswerIsOneOfTenDigitsAndAWrongOneOpensNothing) {
    Gate()->AskQuestion("Album", [] {});
    for (int d = 0; d < ParentialControl::kPadDigits; ++d)
        ASSERT_NE(vp::GameObject::Find("Answer_" + std::to_string(d)), nullptr) << d;
    int passed = 0, asked = 0;
    for (int i = 0; i < 50; ++i) {
        ParentialControl::EndVisit();
        bool opened = false;
        Gate()->AskQuestion("Album", [&] { opened = true; });
        ASSERT_TRUE(Gate()->IsAsking());
        const int answer = Gate()->Ansver;
        ASSERT_TRUE(answer >= 0 && answer < ParentialControl::kPadDigits);
        // Every digit in turn, each on a fresh question: exactly one passes.
        int passes = 0;
        for (int d = 0; d < ParentialControl::kPadDigits; ++d) {
            ParentialControl::EndVisit();
            opened = false;
            Gate()->AskQuestion("Album", [&] { opened = true; });
            Gate()->Ansver = answer;
            Step(0.4f);
            Tap("Answer_" + std::to_string(d));
            EXPECT_FALSE(Gate()->IsAsking()) << "any digit answers";
            passes += opened;
            EXPECT_EQ(opened, d == answer) << d;
            ++asked;
        }
        EXPECT_EQ(passes, 1);
        passed += passes;
    }
    EXPECT_EQ(passed * ParentialControl::kPadDigits, asked);
}

// Once past the gate, the grown-ups' further requests of the visit go
// through without a question; a screen with a gate outside edit mode ends it.
TEST_F(GateFlow, OneQuestionAVisit) {
    ParentialControl::EndVisit();
    std::vector<std::string> opened;
    Gate()->AskQuestion("Settings", [&] { opened.push_back("Settings"); });
    ASSERT_TRUE(Gate()->IsAsking());
    Step(0.4f);
    Tap("Answer_" + std::to_string(Gate()->Ansver));
    EXPECT_TRUE(ParentialControl::InVisit());
    Gate()->AskQuestion("Album", [&] { opened.push_back("Album"); });
    EXPECT_FALSE(Gate()->IsAsking());
    EXPECT_EQ(opened, (std::vector<std::string>{"Settings", "Album"}));
    Load("GateHost");
    Frames(2);
    EXPECT_FALSE(ParentialControl::InVisit());
    Gate()->AskQuestion("Album", [&] { opened.push_back("again"); });
    EXPECT_TRUE(Gate()->IsAsking());
    EXPECT_EQ(opened.size(), 2u);
}

}  // namespace
