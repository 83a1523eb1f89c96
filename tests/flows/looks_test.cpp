// What a parent sees, measured in the rendered frame: the tutorial's page
// dots stand out from the cloud, the hub's hint stays on its tile while the
// hub scrolls, the done card's title is clear of the confetti, and the
// player's mascot shows whole above its name tag.
#include <algorithm>
#include <cmath>

#include "core/AudioInfo.h"
#include "core/LibraryLoader.h"
#include "core/PrefKeys.h"
#include "core/Static_Val.h"
#include "flows/FlowFixture.h"
#include "kit/UiKit.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/ImageView.h"
#include "player/PlayerNames.h"

namespace {

class LooksFlow : public FlowFixture {
protected:
    // Canvas units to the frame's pixels.
    static void ToPixels(const vp::Image& f, vp::Vec2 c, int& x, int& y) {
        x = int((c.x + 960) * float(f.width) / 1920);
        y = int((540 - c.y) * float(f.height) / 1080);
    }
    static const uint8_t* At(const vp::Image& f, int x, int y) {
        return &f.rgba[(size_t(std::clamp(y, 0, f.height - 1)) * size_t(f.width) + size_t(std::clamp(x, 0, f.width - 1))) * 4];
    }
    static float Lum(const uint8_t* p) { return ui::Luminance(vp::Color::RGBA(p[0], p[1], p[2])); }
};

TEST_F(LooksFlow, TheTutorialsPageDotsStandOutFromTheCloud) {
    Static_Val::DB = LibraryLoader::BuiltinLibrary();
    Load("MainMenu");
    Step(1.5f);
    const vp::Image f = vp::Engine::Get().Capture();
    for (const char* name : {"Dot1", "Dot2", "Dot3"}) {
        SCOPED_TRACE(name);
        vp::GameObject* dot = vp::GameObject::Find(name);
        ASSERT_TRUE(dot);
        const vp::Rect r = dot->WorldRect();
        int cx, cy;
        ToPixels(f, r.center, cx, cy);
        // Around the dot, just outside it, on all four sides.
        const int out = int(r.size.x / 2 * float(f.width) / 1920) + 6;
        float around = 0;
        for (auto [dx, dy] : {std::pair{out, 0}, {-out, 0}, {0, out}, {0, -out}}) around += Lum(At(f, cx + dx, cy + dy));
        around /= 4;
        const float d = Lum(At(f, cx, cy));
        const float contrast = (std::max(d, around) + 0.05f) / (std::min(d, around) + 0.05f);
        EXPECT_GE(contrast, 3.f);
    }
}

TEST_F(LooksFlow, TheHubsHintFollowsItsTileWhenTheHubScrolls) {
    Static_Val::DB = LibraryLoader::BuiltinLibrary();
    vp::Prefs::SetInt(PrefKeys::Age, 3);
    Load("Nupis");
    Step(3.f);
    ASSERT_TRUE(Active("HubHint"));
    vp::GameObject* hand = vp::GameObject::Find("HubHint")->FindChild("Hand");
    vp::GameObject* tile = vp::GameObject::Find("NupiTemplate");
    ASSERT_TRUE(hand && tile);
    const float handBefore = hand->WorldRect().center.x, tileBefore = tile->WorldRect().center.x;
    Run("press 1500 700");
    Run("move 1300 700");
    Run("move 1100 700");
    Run("release");
    Step(2.f);
    const float tileMoved = tile->WorldRect().center.x - tileBefore;
    ASSERT_GT(std::abs(tileMoved), 50.f) << "the hub scrolled";
    EXPECT_NEAR(hand->WorldRect().center.x - handBefore, tileMoved, 2.f);
}

TEST_F(LooksFlow, TheDoneCardsTitleIsClearOfTheConfetti) {
    Load("Record");
    Frames(2);
    vp::GameObject* done = vp::GameObject::Find("Canvas")->FindChild("DonePanel");
    ASSERT_TRUE(done);
    done->SetActive(true);
    Step(1.f);
    vp::GameObject* title = done->FindChild("Card/Title");
    ASSERT_TRUE(title);
    // Behind the letters: the frame without them must be one plain colour.
    title->SetActive(false);
    const vp::Image f = vp::Engine::Get().Capture();
    title->SetActive(true);
    const vp::Rect r = title->WorldRect();
    int x0, y0, x1, y1;
    ToPixels(f, {r.Left(), r.Top()}, x0, y0);
    ToPixels(f, {r.Right(), r.Bottom()}, x1, y1);
    int spots = 0;
    const uint8_t* plain = At(f, (x0 + x1) / 2, (y0 + y1) / 2);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = At(f, x, y);
            if (std::max({std::abs(p[0] - plain[0]), std::abs(p[1] - plain[1]), std::abs(p[2] - plain[2])}) > 40) ++spots;
        }
    EXPECT_EQ(spots, 0);
}

TEST_F(LooksFlow, ThePlayersMascotShowsWholeAboveItsNameTag) {
    Static_Val::DB = LibraryLoader::BuiltinLibrary();
    vp::Prefs::SetString(PrefKeys::Username, "Mia");
    PhotoInfoPtr pets;
    for (auto& p : Static_Val::DB->PhotoIDs)
        if (p->PhotoID == "Def_Cat_Pets") pets = p;
    ASSERT_TRUE(pets);
    Static_Val::SelectedCategory = PhotoCategory::User;
    Static_Val::SelectedCategoryPhotos = std::make_shared<PhotoList>(PhotoList{pets});
    Static_Val::LastImage = 0;
    Load("GameScene");
    Step(1.5f);
    vp::GameObject* tag = vp::GameObject::Find(player::names::kNameTag);
    vp::GameObject* face = vp::GameObject::Find("IdleFace");
    ASSERT_TRUE(tag && face);
    auto* img = face->GetComponent<vp::ImageView>();
    ASSERT_TRUE(img && img->texture);
    // The lowest row of the mascot's art that is drawn (its feet).
    const vp::Image& art = img->texture->image();
    int feet = 0;
    for (int y = art.height - 1; y >= 0 && !feet; --y)
        for (int x = 0; x < art.width; ++x)
            if (art.rgba[(size_t(y) * size_t(art.width) + size_t(x)) * 4 + 3] > 128) {
                feet = y;
                break;
            }
    const vp::Rect r = face->WorldRect();
    const float feetY = r.Top() - float(feet + 1) * r.size.y / float(art.height);
    EXPECT_GT(feetY, tag->WorldRect().Top()) << "the tag covers the feet";
    EXPECT_GE(tag->WorldRect().Bottom(), -540.f) << "the tag leaves the screen";
}


// Every spot carries a ring that stands out from the picture under it: a
// golden spot used to vanish on a yellow picture. Measured like the labels:
// all round the spot, what it draws against the picture without it.
TEST_F(LooksFlow, EverySpotHasARingThatStandsOutFromThePicture) {
    Static_Val::DB = LibraryLoader::BuiltinLibrary();
    for (uint32_t rgb : {0xFFC93Cu, 0xFFF3B0u, 0x1A1A40u, 0x2E8B57u}) {
        SCOPED_TRACE(std::to_string(rgb));
        const std::string id = "PI" + std::to_string(rgb);
        MakeJpeg(dataDir_ + "/Photos/" + id + ".jpg", 1600, 900, rgb);
        MakeWav(dataDir_ + "/Sounds/" + id + "_a.wav", 1.f);
        auto a = std::make_shared<AudioInfo>();
        a->AudioID = id + "_a";
        a->AudioLenght = 1.f;
        a->AudioPosition = {200, 100};
        auto photo = std::make_shared<PhotoInfo>(id, PhotoCategory::User, 0, std::vector<AudioInfoPtr>{a});
        photo->MadebyUser = true;
        Static_Val::SelectedCategoryPhotos = std::make_shared<PhotoList>(PhotoList{photo});
        Static_Val::LastImage = 0;
        Static_Val::SelectedCategory = PhotoCategory::User;
        Load("GameScene");
        Step(1.5f);
        vp::GameObject* spot = vp::GameObject::Find("Highlight");
        ASSERT_TRUE(spot);
        const vp::Image with = vp::Engine::Get().Capture();
        spot->SetActive(false);
        const vp::Image without = vp::Engine::Get().Capture();
        spot->SetActive(true);
        int cx, cy;
        ToPixels(with, spot->WorldRect().center, cx, cy);
        const float px = float(with.width) / 1920;
        // Along 16 rays from the spot's centre, the best contrast between
        // the spot and the picture in the band of its ring.
        for (int ray = 0; ray < 16; ++ray) {
            const float ang = float(ray) * 3.14159265f / 8;
            float best = 0;
            for (float rr = 70; rr <= 100; rr += 0.5f) {
                const int x = cx + int(std::cos(ang) * rr * px), y = cy + int(std::sin(ang) * rr * px);
                const float l1 = Lum(At(with, x, y)), l2 = Lum(At(without, x, y));
                best = std::max(best, (std::max(l1, l2) + 0.05f) / (std::min(l1, l2) + 0.05f));
            }
            EXPECT_GE(best, 3.f) << "ray " << ray;
        }
    }
}

}  // namespace
