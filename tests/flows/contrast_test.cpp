// Every label on every screen is legible: measured in the rendered frame, the
// text's colour against what lies right around its letters (an outline, a
// plate, or the background) is at least 3:1.
#include <algorithm>
#include <cmath>
#include <iostream>
#include <set>
#include <sstream>

#include "core/LibraryLoader.h"
#include "core/PrefKeys.h"
#include "core/Static_Val.h"
#include "flows/FlowFixture.h"
#include "kit/UiKit.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Text.h"
#include "kit/ParentialControl.h"
#include "shell/UserInfo.h"

namespace {

struct Measure {
    std::string path;
    std::string text;
    float contrast = 0;  // 0: the label is not visible in this frame
};

class ContrastFlow : public FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        vp::Prefs::SetString(PrefKeys::Username, "Mia");
        vp::Prefs::SetInt(PrefKeys::Age, 3);
    }

    static float Lum(const uint8_t* p) {
        return ui::Luminance(vp::Color::RGBA(p[0], p[1], p[2]));
    }

    // The labels drawn in the current frame, each measured against the frame
    // drawn without it: its letters are the pixels it changed to (about) its
    // own colour; what is behind them is the ring two to three pixels out
    // from the letters, which an outline or a plate fills.
    std::vector<Measure> MeasureLabels() {
        std::vector<vp::Text*> labels;
        for (auto& root : vp::World::Get().roots())
            if (root->activeSelf()) root->GetComponentsInChildren(labels);
        vp::Image frame = vp::Engine::Get().Capture();
        const int W = frame.width, H = frame.height;
        std::vector<Measure> out;
        for (vp::Text* t : labels) {
            vp::GameObject* o = t->gameObject();
            if (!t->isActiveAndEnabled() || t->PlainText().empty() || o->WorldAlpha() < 0.99f) continue;
            Measure m{o->Path(), t->PlainText(), 0};
            t->enabled = false;
            vp::Image without = vp::Engine::Get().Capture();
            t->enabled = true;

            vp::Rect r = o->WorldRect();
            float pad = t->fontSize;
            int x0 = std::max(0, int((r.Left() - pad + 960) * W / 1920)),
                x1 = std::min(W, int((r.Right() + pad + 960) * W / 1920));
            int y0 = std::max(0, int((540 - r.Top() - pad) * H / 1080)),
                y1 = std::min(H, int((540 - r.Bottom() + pad) * H / 1080));
            if (x1 <= x0 || y1 <= y0) continue;
            const int w = x1 - x0, h = y1 - y0;
            auto at = [&](const vp::Image& img, int x, int y) { return &img.rgba[(size_t(y) * W + x) * 4]; };
            auto diff = [](const uint8_t* a, const uint8_t* b) {
                return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
            };
            vp::Color c = t->color;
            const uint8_t ink[3] = {uint8_t(std::lround(c.r * 255)), uint8_t(std::lround(c.g * 255)),
                                    uint8_t(std::lround(c.b * 255))};
            std::vector<uint8_t> letter(size_t(w) * h, 0);
            int letters = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const uint8_t* a = at(frame, x0 + x, y0 + y);
                    if (diff(a, ink) < 40 && diff(a, at(without, x0 + x, y0 + y)) > 40) {
                        letter[size_t(y) * w + x] = 1;
                        ++letters;
                    }
                }
            if (letters >= 30) {
                // Chebyshev distance to the nearest letter pixel, up to 4.
                std::vector<uint8_t> dist(size_t(w) * h, 9);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        if (!letter[size_t(y) * w + x]) continue;
                        for (int dy = -4; dy <= 4; ++dy)
                            for (int dx = -4; dx <= 4; ++dx) {
                                int xx = x + dx, yy = y + dy;
                                if (xx < 0 || yy < 0 || xx >= w || yy >= h) continue;
                                uint8_t& d = dist[size_t(yy) * w + xx];
                                d = std::min<uint8_t>(d, uint8_t(std::max(std::abs(dx), std::abs(dy))));
                            }
                    }
                std::vector<float> ring;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        uint8_t d = dist[size_t(y) * w + x];
                        if (d >= 2 && d <= 3) ring.push_back(Lum(at(frame, x0 + x, y0 + y)));
                    }
                if (!ring.empty()) {
                    std::nth_element(ring.begin(), ring.begin() + long(ring.size() / 2), ring.end());
                    float behind = ring[ring.size() / 2];
                    float lt = ui::Luminance(c);
                    m.contrast = (std::max(lt, behind) + 0.05f) / (std::min(lt, behind) + 0.05f);
                }
            }
            out.push_back(m);
        }
        return out;
    }

    // Measures the screen, prints its table, and checks that every visible
    // label reaches 3:1 and that the named ones were measured at all. With a
    // panel open, only the panel's labels count: the screen behind it is
    // dimmed on purpose.
    void Check(const std::string& screen, const std::set<std::string>& mustSee, const std::string& panel = {}) {
        std::ostringstream table;
        std::set<std::string> seen;
        for (const Measure& m : MeasureLabels()) {
            if (!panel.empty() && ("/" + m.path).find("/" + panel + "/") == std::string::npos) continue;
            table << "  " << screen << "  " << m.path << "  \"" << m.text << "\"  ";
            if (m.contrast == 0) {
                table << "not visible\n";
                continue;
            }
            table << m.contrast << ":1\n";
            seen.insert(m.path.substr(m.path.rfind('/') + 1));
            EXPECT_GE(m.contrast, 3.f) << screen << ": " << m.path << " \"" << m.text << "\"";
        }
        std::cout << table.str();
        for (const auto& name : mustSee) EXPECT_TRUE(seen.count(name)) << screen << ": " << name << " not measured";
    }
};

TEST_F(ContrastFlow, EveryLabelOfEveryScreenReadsAtLeastThreeToOne) {
    Static_Val::DB = LibraryLoader::BuiltinLibrary();
    Load("Intro");
    Step(2.5f);
    Check("intro", {"Title", "Tagline"});

    // A first start: the tutorial, the consent step and the profile form.
    Load("MainMenu");
    Step(1.5f);
    Check("tutorial", {"Title", "Text"}, "IntroPanel");
    UserInfo::Instance()->TutorialEnd();
    Step(0.6f);
    Check("consent", {"Title", "Text", "Label"}, "GDPRPanel");
    UserInfo::Instance()->ConfirmGDPR();
    UserInfo::Instance()->GDPRPanel->SetActive(false);
    Step(0.3f);
    Check("profile form", {"Title", "NameLabel", "Placeholder", "Label"}, "ProfilPanel");

    // A returning family: the menu with the age path, and the settings.
    vp::Prefs::SetString(PrefKeys::Done, "Mia");
    vp::Prefs::SetString(PrefKeys::Username, "Mia");
    vp::Prefs::SetInt(PrefKeys::GDPR, 1);
    vp::Prefs::SetInt(PrefKeys::Age, 3);
    Load("MainMenu");
    Step(1.5f);
    Check("main menu", {"Title", "PlayLabel", "EditLabel", "Label"});
    Tap("SettingsButton");  // behind the gate
    Step(0.5f);
    Tap("Answer_" + std::to_string(ParentialControl::Instance()->Ansver));
    Step(1.f);
    Check("settings", {"Title", "MusicLabel", "SoundLabel", "UserName", "UserAge"}, "SettingsPanel");
    Tap("BinButton");
    Step(1.f);
    Check("recently deleted", {"Title", "Text"}, "BinPanel");

    Static_Val::DB = LibraryLoader::BuiltinLibrary();
    Load("Nupis");
    Step(1.5f);
    Check("hub", {"Title", "Name"});
    Tap("Animal");  // no content pack yet: the patcher asks first
    Step(1.f);
    Check("content pack", {"QuestionPanelTitle", "QuestionPanelText", "Label"}, "FirebasePatcher");

    Static_Val::SelectedCategory = PhotoCategory::User;
    Load("Category");
    Step(2.5f);
    Check("own category", {"Name", "Caption", "Text"});
    Tap("Plus");
    Step(1.f);
    Check("gate", {"QuestionText", "Number"}, "ParentialControl");

    Static_Val::SelectedCategory = PhotoCategory::Animals;
    Load("Category");
    Step(1.5f);
    Check("sample category", {"Name"});

    // The first-play guide and the caption of a built-in photo.
    PhotoInfoPtr family;
    for (auto& p : Static_Val::DB->PhotoIDs)
        if (p->PhotoID == "Def_Cat_Family") family = p;
    ASSERT_NE(family, nullptr);
    Static_Val::SelectedCategory = PhotoCategory::User;
    Static_Val::SelectedCategoryPhotos = std::make_shared<PhotoList>(PhotoList{family});
    Static_Val::SelectedDefPhoto = family;
    Static_Val::LastImage = 0;
    Load("GameScene");
    Step(1.f);
    Check("player guide", {"Text"});

    // The mascot's name tag in the own category, and the completed panel.
    Static_Val::SelectedDefPhoto = nullptr;
    MakePhotoFiles("PI1");
    auto own = std::make_shared<PhotoInfo>("PI1", PhotoCategory::User, 0, std::vector<AudioInfoPtr>{});
    own->MadebyUser = true;
    Static_Val::SelectedCategoryPhotos = std::make_shared<PhotoList>(PhotoList{own});
    Load("GameScene");
    Step(1.f);
    Check("player", {"Text"});
    Tap("NextButton");
    Step(1.5f);
    Check("completed", {"Title", "Label"}, "CompletedPanel");
}

}  // namespace
