// Every label on a button or a plate fits it, in English and in German:
// measured in the rendered frame, the pixels a label draws (its letters,
// outline and shadow) lie within the plate under it.
#include <algorithm>
#include <iostream>
#include <set>
#include <sstream>

#include "core/LibraryLoader.h"
#include "core/PrefKeys.h"
#include "core/Static_Val.h"
#include "family/FamilyPanel.h"
#include "flows/FlowFixture.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/i18n/Localization.h"
#include "platform/prefs/Prefs.h"
#include "platform/settings/Settings.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Text.h"
#include "kit/ParentialControl.h"
#include "shell/UserInfo.h"
#include "sources/MediaPicker.h"

namespace {

// Pixels a label may reach past its plate: the outline's soft edge.
constexpr int kSlack = 2;

// Measures labels by their rendered pixels instead of by font metrics. Check captures the frame
// with all labels drawn, hides one label, captures again, and takes the pixels that differ as what
// that label draws; their box must lie within the plate's visible part, found by Opaque, give or
// take kSlack. Walk leads the app from the first-start panels to the picture browser and calls
// Check at each stop, and the test repeats the walk for each language. Time has to be stepped
// before each Check, since labels that are still faded are skipped.
class LabelFitFlow : public FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        vp::Prefs::SetString(PrefKeys::Username, "Maximiliane");
        vp::Prefs::SetInt(PrefKeys::Age, 3);
    }
    void TearDown() override {
        // Drops the forced language so that it does not carry over into the next test.
        vp::Localization::SetLanguage("");
        FlowFixture::TearDown();
    }

    // The part of a plate's picture that is drawn (alpha over one half)
    // through its middle row and column: a pill's art has clear margins.
    static vp::Rect Opaque(const vp::ImageView& plate, vp::Rect r) {
        // With no texture, or with the aspect preserved, the picture's pixels cannot simply be
        // stretched over the rect, so the whole rect counts as the plate.
        if (!plate.texture || plate.preserveAspect) return r;
        const vp::Image& img = plate.texture->image();
        if (img.empty()) return r;
        auto alpha = [&](int x, int y) { return img.rgba[(size_t(y) * size_t(img.width) + size_t(x)) * 4 + 3]; };
        // The four scans start at the edges and stop at the middle at the latest, so a wholly
        // clear picture still gives a box one pixel wide and high, never an inverted one.
        int l = 0, rt = img.width - 1, t = 0, b = img.height - 1;
        const int my = img.height / 2, mx = img.width / 2;
        while (l < mx && alpha(l, my) < 128) ++l;
        while (rt > mx && alpha(rt, my) < 128) --rt;
        while (t < my && alpha(mx, t) < 128) ++t;
        while (b > my && alpha(mx, b) < 128) --b;
        const float kx = r.size.x / float(img.width), ky = r.size.y / float(img.height);
        // The +1 takes the far edge of the last opaque pixel. A picture 100 wide with 10 clear
        // columns on each side gives l = 10 and rt = 89; on a rect 200 wide, kx is 2 and the plate
        // runs from Left + 20 to Left + 180.
        const float left = r.Left() + float(l) * kx, right = r.Left() + float(rt + 1) * kx;
        const float top = r.Top() - float(t) * ky, bottom = r.Top() - float(b + 1) * ky;
        return vp::Rect{{(left + right) / 2, (top + bottom) / 2}, {right - left, top - bottom}};
    }

    // The labels of this frame whose parent draws a plate, each with the
    // box of what it draws, in pixels, against the plate's box.
    void Check(const std::string& screen, const std::set<std::string>& mustSee, const std::string& panel = {}) {
        std::vector<vp::Text*> labels;
        for (auto& root : vp::World::Get().roots())
            if (root->activeSelf()) root->GetComponentsInChildren(labels);
        // The one reference picture for every label below, so each label must be enabled again
        // before the next is measured.
        const vp::Image frame = vp::Engine::Get().Capture();
        const int W = frame.width, H = frame.height;
        auto px = [&](const vp::Rect& r, int& x0, int& y0, int& x1, int& y1) {
            // Canvas units have their origin in the centre with y up, on 1920 by 1080; pixels
            // start at the top left with y down. In a frame 1280 wide, x = -960 becomes 0 and x =
            // 0 becomes 640.
            x0 = int((r.Left() + 960) * float(W) / 1920), x1 = int((r.Right() + 960) * float(W) / 1920);
            y0 = int((540 - r.Top()) * float(H) / 1080), y1 = int((540 - r.Bottom()) * float(H) / 1080);
        };
        std::ostringstream table;
        std::set<std::string> seen;
        for (vp::Text* t : labels) {
            vp::GameObject* o = t->gameObject();
            if (!t->isActiveAndEnabled() || t->PlainText().empty() || o->WorldAlpha() < 0.99f) continue;
            // The added slashes make the panel match a whole path element, the first one included:
            // "FamilyMenu" does not match "FamilyMenuOld/Label".
            if (!panel.empty() && ("/" + o->Path()).find("/" + panel + "/") == std::string::npos) continue;
            vp::GameObject* plateObj = o->parent();
            auto* plate = plateObj ? plateObj->GetComponent<vp::ImageView>() : nullptr;
            // A plate that is more than half transparent is not held to be a plate, and its label
            // goes unmeasured.
            if (!plate || !plate->isActiveAndEnabled() || plate->color.a < 0.5f) continue;
            t->enabled = false;
            const vp::Image without = vp::Engine::Get().Capture();
            t->enabled = true;
            // What the label changed, looked for well beyond its plate.
            int px0, py0, px1, py1;
            px(Opaque(*plate, plateObj->WorldRect()), px0, py0, px1, py1);
            // The search margin grows with the font: one font size above and below, two at the
            // sides. Text spilling further still shows as too large, as the part inside the margin
            // is already over.
            const int m = int(t->fontSize);
            // An inverted, empty box: the first changed pixel sets all four sides, and bx1 stays
            // -1 if none changed.
            int bx0 = W, by0 = H, bx1 = -1, by1 = -1;
            for (int y = std::max(0, py0 - m); y < std::min(H, py1 + m); ++y)
                for (int x = std::max(0, px0 - 2 * m); x < std::min(W, px1 + 2 * m); ++x) {
                    const uint8_t* a = &frame.rgba[(size_t(y) * size_t(W) + size_t(x)) * 4];
                    const uint8_t* b = &without.rgba[(size_t(y) * size_t(W) + size_t(x)) * 4];
                    // Only a change of at least 24 of 255 in red, green or blue counts, so the
                    // faintest fringe of a shadow or outline is ignored.
                    if (std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])}) < 24) continue;
                    bx0 = std::min(bx0, x), by0 = std::min(by0, y), bx1 = std::max(bx1, x), by1 = std::max(by1, y);
                }
            if (bx1 < 0) continue;  // drawn nowhere in this frame
            const std::string name = o->Path().substr(o->Path().rfind('/') + 1);
            // Noted only once really measured, under plate and label name such as
            // "SaveButton/Label"; mustSee is compared with these.
            seen.insert(plateObj->name + "/" + name);
            // For a plate from 100 to 300, label pixels from 98 to 302 pass, while 97 or 303 fail.
            const bool fits = bx0 >= px0 - kSlack && bx1 <= px1 + kSlack && by0 >= py0 - kSlack && by1 <= py1 + kSlack;
            table << "  " << screen << "  " << o->Path() << "  \"" << t->PlainText() << "\"  " << (bx1 - bx0 + 1)
                  << "x" << (by1 - by0 + 1) << " in " << (px1 - px0) << "x" << (py1 - py0) << (fits ? "" : "  OVER")
                  << "\n";
            EXPECT_TRUE(fits) << screen << ": " << o->Path() << " \"" << t->PlainText() << "\" draws "
                              << bx0 << ".." << bx1 << " x " << by0 << ".." << by1 << ", its plate is " << px0
                              << ".." << px1 << " x " << py0 << ".." << py1;
        }
        std::cout << table.str();
        // Without this a label that was skipped, renamed or hidden would pass unnoticed. Where
        // mustSee is empty, a screen without labels passes too.
        for (const auto& n : mustSee) EXPECT_TRUE(seen.count(n)) << screen << ": " << n << " not measured";
    }

    // The order matters: the first-start panels come first, then the screens of a family that has
    // finished them. The waits let each panel settle before it is measured.
    void Walk() {
        Static_Val::DB = LibraryLoader::BuiltinLibrary();
        // The previous language's walk stored both keys, and with them the menu would open without
        // the tutorial and consent panels.
        vp::Prefs::DeleteKey(PrefKeys::Done);
        vp::Prefs::DeleteKey(PrefKeys::GDPR);
        Load("MainMenu");
        Step(1.5f);
        Tap("TutorialNextButton");
        Step(1.3f);
        Tap("TutorialNextButton");
        Step(1.4f);
        Check("tutorial", {"LetsStartButton/Label"}, "IntroPanel");
        UserInfo::Instance()->TutorialEnd();
        Step(0.6f);
        Check("consent", {"ConfirmButton/Label"}, "GDPRPanel");
        UserInfo::Instance()->ConfirmGDPR();
        UserInfo::Instance()->GDPRPanel->SetActive(false);
        Step(0.3f);
        Check("profile form", {"SaveButton/Label"}, "ProfilPanel");

        vp::Prefs::SetString(PrefKeys::Done, "Mia");
        vp::Prefs::SetInt(PrefKeys::GDPR, 1);
        Load("MainMenu");
        Step(1.5f);
        Check("main menu", {});
        Tap("SettingsButton");  // behind the gate
        Step(0.5f);
        // The right digit is read from the gate, as its question is drawn at random.
        Tap("Answer_" + std::to_string(ParentialControl::Instance()->Ansver));
        Step(1.f);
        Check("settings", {"SettingsOK/Label", "SettingsCancel/Label", "Language_en/Label", "Language_de/Label"},
              "SettingsPanel");
        Tap("SettingsCancel");
        Step(0.5f);
        FamilyPanel::Instance()->ShowMenu();
        Step(0.8f);
        Check("family menu", {"SaveAlbumButton/Label", "OpenAlbumButton/Label"}, "FamilyMenu");
        FamilyPanel::Instance()->CloseMenu();

        Load("Nupis");
        Step(1.5f);
        Check("hub", {});
        Tap("Animal");
        Step(1.f);
        Check("content pack", {}, "FirebasePatcher");

        Static_Val::SelectedCategory = PhotoCategory::User;
        Load("Category");
        Step(2.5f);
        Check("own category", {});

        Load("Record");
        Step(1.f);
        Check("record sources", {"Pill/Label", "BrowseButton/Label"});
        MediaPicker::imagePicker->OnPressBrowse();
        Step(0.5f);
        Check("picture browser", {"BrowserPlace_Pictures/Label", "BrowserPlace_Downloads/Label",
                                  "BrowserPlace_Home/Label"},
              "FileBrowser");
    }
};

TEST_F(LabelFitFlow, EveryLabelFitsItsPlateInEnglishAndGerman) {
    vp::Settings::Set("browse_pictures", tmp_);
    for (const char* lang : {"en", "de"}) {
        SCOPED_TRACE(lang);
        // Set before the walk loads its first scene, so that the screens are built in this
        // language.
        vp::Localization::SetLanguage(lang);
        Walk();
    }
}

}  // namespace
