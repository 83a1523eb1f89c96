// The player scene driven headless: picture slots and moves, fitting,
// listening and bursts, hints, navigation and the completed panel, the gate,
// analytics, damaged media and dragging spots in edit mode.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "core/DataBase.h"
#include "core/LibraryLoader.h"
#include "core/PrefKeys.h"
#include "core/Static_Val.h"
#include "flows/FlowFixture.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/World.h"
#include "platform/sdl/OffscreenDisplay.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Text.h"
#include "player/GameController.h"
#include "spot/HighlightCode.h"
#include "kit/HighlightDeleter.h"
#include "kit/ParentialControl.h"

namespace fs = std::filesystem;

namespace {
// Plays photos in the real player scene, advancing time by hand, and reads the result from the
// controller, the animators, the event list and the log. A test makes records with their files or
// takes built-in ones, hands them over through Static_Val in Enter, and then taps objects or calls
// the controller directly. Time is counted in frames of 1/60 s, and a tap uses up two of them, so
// many checks depend on the exact steps before them. A Clip describes one spot to be made, with
// its sound's length in seconds.
struct Clip {
    std::string id;
    float x, y;
    float length = 1.5f;
};

// The unit for timer checks: a tap costs two frames, so time that passed during a tap is written
// as 2 * kFrame.
const float kFrame = 1.f / 60.f;
}  // namespace

// Helpers for entering and working the player. Those that go through GC() need a loaded player
// scene, so Enter has to come first; those that read a spot cope with one that has burst.
class PlayerFlow : public FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        // Taken anew for each test, because OwnPhoto adds records to it.
        Static_Val::DB = LibraryLoader::BuiltinLibrary();
    }

    // An own photo with its picture and clip files under the data dir.
    PhotoInfoPtr OwnPhoto(const std::string& id, std::vector<Clip> clips = {}, int w = 1600, int h = 900) {
        // The files are written right here, so a test about missing or damaged media removes or
        // overwrites them after this call and before Enter.
        MakePhotoFiles(id, w, h);
        std::vector<AudioInfoPtr> infos;
        for (auto& c : clips) {
            MakeWav(dataDir_ + "/Sounds/" + c.id + ".wav", c.length);
            auto a = std::make_shared<AudioInfo>();
            a->AudioID = c.id;
            a->AudioLenght = c.length;
            a->AudioPosition = {c.x, c.y};
            infos.push_back(a);
        }
        auto p = std::make_shared<PhotoInfo>(id, PhotoCategory::User, 0, infos);
        p->MadebyUser = true;
        // Added to the library as well as returned, since the edit mode test looks for the moved
        // spot in the stored library. Calling this again with the same id adds another record;
        // none is replaced.
        Static_Val::DB->PhotoIDs.push_back(p);
        return p;
    }
    PhotoInfoPtr Builtin(const std::string& id) {
        for (auto& p : Static_Val::DB->PhotoIDs)
            if (p->PhotoID == id) return p;
        // An ASSERT cannot be used in a function that returns a value, so the failure is noted and
        // null goes back to the caller.
        ADD_FAILURE() << "no built-in photo " << id;
        return nullptr;
    }

    void Enter(std::vector<PhotoInfoPtr> photos, int index, PhotoCategory category = PhotoCategory::User) {
        // The list, the index and the category have to be in place before the load, as they tell
        // the scene what to show. Two frames later the controller must exist.
        Static_Val::SelectedCategoryPhotos = std::make_shared<PhotoList>(std::move(photos));
        Static_Val::LastImage = index;
        Static_Val::SelectedCategory = category;
        Load("GameScene");
        Frames(2);
        ASSERT_NE(GC(), nullptr);
    }
    // A built-in photo opened from the own category: it plays alone.
    void EnterBuiltin(const std::string& id) {
        auto p = Builtin(id);
        // A built-in photo needs this besides the list of one. The category stays User, which is
        // how the player comes to treat it as a photo that plays alone.
        Static_Val::SelectedDefPhoto = p;
        Enter({p}, 0, PhotoCategory::User);
    }

    GameController* GC() const { return GameController::Instance(); }
    // Null for an index past the end and also for a spot that has burst. Its entry stays in the
    // list, so the others keep their indexes: after the first spot is gone, H(1) is still the
    // second one.
    HighlightCode* H(size_t i) const {
        return i < GC()->Highlights.size() ? GC()->Highlights[i].get() : nullptr;
    }
    // The texture's name tells which picture a slot shows: the id for an own photo, the resource
    // path for a built-in one or the placeholder. A slot with no texture yet gives "-".
    std::string Pic(vp::ImageView* zone) const { return zone && zone->texture ? zone->texture->name() : "-"; }
    std::vector<std::string> Slots() const {
        return {Pic(GC()->PrewPhotoZone), Pic(GC()->PhotoZone), Pic(GC()->NextPhotoZone)};
    }

    // A real tap at the centre of an object (screen pixels, top-left origin).
    void TapAt(vp::GameObject* o) {
        ASSERT_NE(o, nullptr);
        // CanvasToScreen counts y from the bottom and the tap command from the top, so y is turned
        // over below.
        vp::Vec2 s = vp::Screen::CanvasToScreen(o->WorldRect().center);
        Run("tap " + std::to_string(s.x) + " " + std::to_string(float(vp::Screen::height()) - s.y));
    }
    void TapHighlight(size_t i) {
        ASSERT_NE(H(i), nullptr) << "no highlight " << i;
        TapAt(H(i)->gameObject());
    }
    // Hears every spot of the current photo and lets the bursts end.
    void HearAll() {
        // Spots that have burst or were heard already are skipped, so calling this on a finished
        // photo or one without spots does no harm.
        for (size_t i = 0; i < GC()->Highlights.size(); ++i)
            if (H(i) && !H(i)->isListened) TapHighlight(i);
        // Long enough for a clip of the default 1.5 s and the burst that starts shortly before its
        // end; longer clips would need more.
        Step(2.f);
    }
    // Presses next and lets the slide end.
    void Next() {
        Tap("NextButton");
        // The slide has to be over before the next press, because a press during a slide moves
        // nothing.
        Step(0.8f);
    }

    int Count(const std::string& event) const {
        auto e = Events();
        return int(std::count(e.begin(), e.end(), event));
    }
    int HintCount() const {
        int n = 0;
        // A hint that was destroyed may still be listed among the children, so it is left out of
        // the count.
        for (auto& c : GC()->Nupi_Parent->children())
            if (c->name == "Hint" && !c->destroyed()) ++n;
        return n;
    }
    std::string State(vp::Animator* a) const { return a ? a->CurrentStateName() : "-"; }
    // Tells a spot that has burst ("gone") from one that is there but has no animator ("-").
    std::string HighlightState(size_t i) const { return H(i) ? State(H(i)->animator) : "gone"; }
};

// ---------------------------------------------------------------- slots

TEST_F(PlayerFlow, SlotsShowTheNeighboursOfTheStartPhotoWithWrapAround) {
    // The neighbours wrap at both ends: with three photos and index 0 the previous one is 2 and
    // the next is 1. A single photo is its own neighbour on both sides.
    struct Row {
        int photos, index;
        std::vector<std::string> slots;  // previous, current, next
    } rows[] = {
        {3, 0, {"P2", "P0", "P1"}},
        {3, 1, {"P0", "P1", "P2"}},
        {3, 2, {"P1", "P2", "P0"}},
        {1, 0, {"P0", "P0", "P0"}},
    };
    for (auto& r : rows) {
        SCOPED_TRACE("photos " + std::to_string(r.photos) + " index " + std::to_string(r.index));
        std::vector<PhotoInfoPtr> list;
        for (int i = 0; i < r.photos; ++i) list.push_back(OwnPhoto("P" + std::to_string(i)));
        Enter(list, r.index);
        EXPECT_EQ(Slots(), r.slots);
        EXPECT_TRUE(Active("PrewSlot") && Active("CurrentSlot") && Active("NextSlot"));
        // The start photo counts as watched on entry, before any move; the completed panel depends
        // on this.
        EXPECT_EQ(GC()->WatchedPhotos.size(), 1u);
    }
}

TEST_F(PlayerFlow, EveryMoveShiftsTheSlotsAndLoadsExactlyOneNewPicture) {
    std::vector<PhotoInfoPtr> list;
    for (int i = 0; i < 4; ++i) list.push_back(OwnPhoto("P" + std::to_string(i)));
    Enter(list, 1);
    auto textures = [&] {
        // Held, so that a freed picture's address cannot come back as "new".
        return std::set<vp::TexturePtr>{GC()->PrewPhotoZone->texture, GC()->PhotoZone->texture,
                                        GC()->NextPhotoZone->texture};
    };
    struct Move {
        bool forward;
        int index;
        std::vector<std::string> slots;
    } moves[] = {
        {false, 0, {"P3", "P0", "P1"}},  // backward from 1 reloads the previous slot with the last photo
        {false, 3, {"P2", "P3", "P0"}},  // backward from 0 wraps to the last photo
        {true, 0, {"P3", "P0", "P1"}},   // forward from the last wraps to the first
    };
    for (auto& m : moves) {
        SCOPED_TRACE("to " + std::to_string(m.index));
        // The set holds references to the old textures, so the plain pointers taken next stay
        // comparable after the move.
        auto before = textures();
        vp::Texture* oldCurrent = GC()->PhotoZone->texture.get();
        vp::Texture* incoming = (m.forward ? GC()->NextPhotoZone : GC()->PrewPhotoZone)->texture.get();
        if (m.forward)
            GC()->NextButton();
        else
            GC()->PrewButton();
        Step(0.8f);
        EXPECT_EQ(GC()->PhotoIndex, m.index);
        EXPECT_EQ(Slots(), m.slots);
        // Slots move by reference: the current picture is the neighbour that
        // slid in, the one that left is kept on the other side.
        EXPECT_EQ(GC()->PhotoZone->texture.get(), incoming);
        EXPECT_EQ((m.forward ? GC()->PrewPhotoZone : GC()->NextPhotoZone)->texture.get(), oldCurrent);
        int fresh = 0;
        for (auto& t : textures())
            if (!before.count(t)) ++fresh;
        // Two of the three pictures are carried over. Going back from 1 to 0 turns P0, P1, P2 into
        // P3, P0, P1: P2 is dropped and P3 is the one load.
        EXPECT_EQ(fresh, 1);
        EXPECT_EQ(State(GC()->SlideAnimator), "Idle");
        // The strip must be back at zero, since the pictures have changed slots and any offset
        // left over would show them shifted.
        EXPECT_FLOAT_EQ(GC()->SlideAnimator->gameObject()->localPosition.x, 0.f);
    }
}

TEST_F(PlayerFlow, PicturesAreFittedIntoThePhotoBox) {
    struct Row {
        int w, h;
        float fw, fh;
    } rows[] = {
        {4000, 3000, 1200, 900},  // too big, taller: the height fills the box
        {800, 450, 1600, 900},    // too small: enlarged
        {1600, 1600, 900, 900},   // square
        {3200, 900, 1600, 450},   // wide
        {1600, 900, 1600, 900},   // equal ratios take the width branch
    };
    for (auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.w) + "x" + std::to_string(r.h));
        // The box has a ratio of about 1.78. A 4000 x 3000 picture has 1.33, so the height is set
        // to 900 and the width follows as 900 * 4 / 3 = 1200. A 3200 x 900 one has 3.56, so the
        // width is set to 1600 and the height follows as 450.
        vp::Vec2 fit = GameController::FitSize(float(r.w), float(r.h), 1600, 900);
        EXPECT_NEAR(fit.x, r.fw, 0.01f);
        EXPECT_NEAR(fit.y, r.fh, 0.01f);
    }
    // The same through the scene: the picture and both images behind it.
    Enter({OwnPhoto("Big", {}, 4000, 3000)}, 0);
    EXPECT_FLOAT_EQ(GC()->ImageRectWidth, 1600.f);
    EXPECT_FLOAT_EQ(GC()->ImageRectHeight, 900.f);
    for (auto* img : {GC()->PhotoZone, GC()->Canvas, GC()->CanvasMask}) {
        EXPECT_NEAR(img->gameObject()->size.x, 1200.f, 0.01f);
        EXPECT_NEAR(img->gameObject()->size.y, 900.f, 0.01f);
    }
}

// ---------------------------------------------------------------- listening

TEST_F(PlayerFlow, ATapPlaysTheClipOnceAndBurstsJustBeforeItEnds) {
    // The second spot is left unheard at first, so the first burst must not start the move to P1.
    Enter({OwnPhoto("P0", {{"A0", 100, 100}, {"A1", -200, -100}}), OwnPhoto("P1")}, 0);
    ASSERT_EQ(GC()->Highlights.size(), 2u);
    EXPECT_NE(H(0)->audioInfo->audioClip, nullptr);
    EXPECT_EQ(HighlightState(0), "Idle");

    // Frames are counted from the tap's release, the frame the clip starts.
    TapHighlight(0);
    EXPECT_EQ(HighlightState(0), "Play");
    EXPECT_TRUE(GC()->Selected_Cat_Animator->GetBool("Talk"));
    Frames(29);  // 0.5 s of playback
    // The parameter carries the played share of the clip: 0.5 s out of 1.5 s is about a third.
    EXPECT_NEAR(H(0)->animator->GetFloat("Time"), 0.34f, 0.02f);

    // A second tap while it plays: logged, but the clip goes on.
    float left = H(0)->playerTimer;
    TapHighlight(0);  // 32 frames
    // Only the tap's own two frames are gone from the timer; a restart would have put it back to
    // nearly 1.5 s.
    EXPECT_NEAR(H(0)->playerTimer, left - 2 * kFrame, 0.001f);
    // The event counts taps on a spot, including one that did not start the clip.
    EXPECT_EQ(Count("voice_listening"), 2);

    Frames(44);  // 1.27 s
    // The burst is due 0.2 s before the clip's end, at 1.3 s. The checks sit on both sides of
    // that, at 1.27 s and 1.35 s.
    EXPECT_EQ(HighlightState(0), "Play");
    Frames(5);  // 1.35 s
    EXPECT_EQ(HighlightState(0), "Explode");
    Frames(10);  // 1.52 s: the clip has ended and the mascot stops talking
    ASSERT_NE(H(0), nullptr);
    EXPECT_FLOAT_EQ(H(0)->animator->GetFloat("Time"), 0.f);
    EXPECT_FLOAT_EQ(H(0)->playerTimer, 0.f);
    EXPECT_FALSE(GC()->Selected_Cat_Animator->GetBool("Talk"));
    Step(0.5f);
    EXPECT_EQ(H(0), nullptr) << "the burst ends the spot";
    // A countdown of 100 or more means idle; an armed one starts at AutoScrollTime.
    EXPECT_GE(GC()->AutoScrollTimer, 100.f) << "one spot is still unheard";

    // Only one burst was scheduled, and the spot still counts as heard.
    TapHighlight(1);
    Step(1.35f);
    EXPECT_EQ(HighlightState(1), "Explode");
    // The second burst came about 0.05 s ago, so the countdown has started and lost less than 0.1
    // s.
    EXPECT_LT(GC()->AutoScrollTimer, GC()->AutoScrollTime);
    EXPECT_GT(GC()->AutoScrollTimer, GC()->AutoScrollTime - 0.1f);
}

TEST_F(PlayerFlow, ABurstingSpotTakesNoTap) {
    Enter({OwnPhoto("P0", {{"A0", 100, 100}, {"A1", -300, -100}}), OwnPhoto("P1")}, 0);
    TapHighlight(0);
    // The clip is over after 1.5 s, while the burst that began at 1.3 s still runs. The spot
    // therefore exists but must take no tap.
    Step(1.56f);  // the clip has ended, the burst runs
    ASSERT_EQ(HighlightState(0), "Explode");
    EXPECT_FALSE((H(0)->playerTimer > 0));
    TapHighlight(0);
    TapHighlight(0);
    EXPECT_EQ(HighlightState(0), "Explode");
    EXPECT_FALSE((H(0)->playerTimer > 0)) << "the clip did not start again";
    // A tap on a bursting spot is not even logged, unlike one on a playing spot.
    EXPECT_EQ(Count("voice_listening"), 1);
    EXPECT_FALSE(GC()->Selected_Cat_Animator->GetBool("Talk"));
    Step(1.f);
    EXPECT_EQ(H(0), nullptr);
    EXPECT_FALSE(GC()->Selected_Cat_Animator->GetBool("Talk"));
}

TEST_F(PlayerFlow, TheMascotTalksWhileAClipPlaysAndStopsHoweverTheClipStops) {
    enum class Stop { Ends, Removed, Left };
    struct Case {
        const char* name;
        float length;
        Stop stop;  // how the first spot's clip stops
    } cases[] = {
        {"the clip ends", 1.5f, Stop::Ends},
        {"a clip of length 0", 0.f, Stop::Ends},
        {"the spot is removed", 3.f, Stop::Removed},
        {"the photo is left", 3.f, Stop::Left},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The second spot is not tapped in these cases, so the photo stays unheard and no move to
        // another picture can stop the talking instead.
        Enter({OwnPhoto("P0", {{"A0", 100, 100, c.length}, {"A1", -300, -100, 3.f}})}, 0);
        TapHighlight(0);
        // A clip of length 0 may be over before the tap returns, so its talking cannot be checked
        // here.
        if (c.length > 0) EXPECT_TRUE(GC()->Selected_Cat_Animator->GetBool("Talk"));
        switch (c.stop) {
            case Stop::Ends: Step(c.length + 0.1f); break;
            // The spot disappears in the middle of its clip and cannot report the end itself; the
            // mascot must stop all the same.
            case Stop::Removed: vp::GameObject::Destroy(H(0)->gameObject()); break;
            case Stop::Left: GC()->LoadAttributies(); break;
        }
        Frames(2);
        EXPECT_FALSE(GC()->Selected_Cat_Animator->GetBool("Talk"));
        Step(1.f);
        EXPECT_EQ(State(GC()->Selected_Cat_Animator.get()), "Idle");
    }
    // Two clips at once: the mascot talks until the later one ends.
    Enter({OwnPhoto("P0", {{"A0", 100, 100, 1.f}, {"A1", -300, -100, 2.f}})}, 0);
    // The longer clip is started first, so the one tapped last is the first to end.
    TapHighlight(1);
    TapHighlight(0);
    // After 1.2 s the 1 s clip is over and the 2 s clip is not. If the end of any clip simply
    // switched the talking off, the mascot would fall silent here.
    Step(1.2f);
    EXPECT_FALSE(H(0) && (H(0)->playerTimer > 0));
    EXPECT_TRUE(GC()->Selected_Cat_Animator->GetBool("Talk")) << "the second clip still plays";
    Step(1.f);
    EXPECT_FALSE(GC()->Selected_Cat_Animator->GetBool("Talk"));
}

TEST_F(PlayerFlow, DecodedClipsLiveOnlyWhileThePlayerShowsTheirPhoto) {
    auto p0 = OwnPhoto("P0", {{"A0", 100, 100}, {"A1", -300, -100}});
    auto p1 = OwnPhoto("P1", {{"B0", 100, 100}});
    // The decoded sound hangs on the shared record, so it can be counted for photos that are not
    // shown and after the player is gone.
    auto clips = [](const PhotoInfoPtr& p) {
        int n = 0;
        for (auto& a : p->AudioInfos) n += a->audioClip != nullptr;
        return n;
    };
    Enter({p0, p1}, 0);
    EXPECT_EQ(clips(p0), 2);
    EXPECT_EQ(clips(p1), 0);
    // Without this the move would be refused, because P0 still has unheard spots.
    HearAll();
    Next();
    ASSERT_EQ(GC()->PhotoIndex, 1);
    EXPECT_EQ(clips(p0), 0) << "the photo left keeps no decoded sound";
    EXPECT_EQ(clips(p1), 1);

    // A built-in photo's clips, and leaving the screen.
    auto family = Builtin("Def_Cat_Family");
    Static_Val::SelectedDefPhoto = family;
    Enter({family}, 0);
    EXPECT_EQ(clips(p1), 0);
    EXPECT_EQ(clips(family), int(family->AudioInfos.size()));
    Load("Category");
    Frames(2);
    // Covers the two own photos as well, since OwnPhoto put them into the library.
    for (auto& p : Static_Val::DB->PhotoIDs) EXPECT_EQ(clips(p), 0) << p->PhotoID;
}

TEST_F(PlayerFlow, AHintComesAfterTheChildHesitatesButNeverWhileAClipPlaysAHintShowsOrTheGateAsks) {
    Enter({OwnPhoto("P0", {{"A0", 300, 200}, {"A1", -300, -200}}), OwnPhoto("P1")}, 0);
    // The delay is 7.5 s. With the two frames of Enter this stops just short of it, and the next
    // 0.15 s passes it.
    Step(7.4f);
    EXPECT_EQ(HintCount(), 0);
    Step(0.15f);
    ASSERT_EQ(HintCount(), 1);
    ASSERT_TRUE(GC()->ActiveHint);
    EXPECT_EQ(GC()->ActiveHint->WorldPosition(), H(0)->gameObject()->WorldPosition());
    // The hint takes place 8 among its siblings, or the last place when there are fewer, so its
    // drawing order is fixed either way.
    EXPECT_EQ(GC()->ActiveHint->GetSiblingIndex(), std::min(8, GC()->Nupi_Parent->childCount() - 1));
    EXPECT_EQ(State(GC()->Selected_Cat_Animator.get()), "Out");
    EXPECT_EQ(Count("nupi_helping_count"), 1);

    // While it shows, no other comes.
    Step(20.f);
    // Twenty seconds are more than two further delays, so a second hint would have had time to
    // come.
    EXPECT_EQ(HintCount(), 1);
    EXPECT_EQ(Count("nupi_helping_count"), 1);

    // A tap sends it away; the mascot comes back 1.2 s later.
    TapHighlight(0);
    EXPECT_FALSE(GC()->ActiveHint);
    Step(1.2f);
    EXPECT_EQ(State(GC()->Selected_Cat_Animator.get()), "In");
    EXPECT_EQ(HintCount(), 0) << "the hint has played out and removed itself";

    // The clip ends 1.5 s after the tap; the next hint comes 7.5 s later.
    Step(1.5f + 7.5f - 1.2f - 0.1f - 2 * kFrame);
    // The step above ends about 0.1 s before the due time, 1.5 + 7.5 = 9 s after the tap: it takes
    // off the 1.2 s already run, the tap's two frames and the margin.
    EXPECT_EQ(HintCount(), 0);
    Step(0.2f);
    ASSERT_EQ(HintCount(), 1);
    EXPECT_EQ(GC()->ActiveHint->WorldPosition(), H(1)->gameObject()->WorldPosition());

    // While the gate asks, the hint timer waits; once it closes it counts again.
    Enter({OwnPhoto("P2", {{"A2", 300, 200}}), OwnPhoto("P3")}, 0);
    ParentialControl::Instance()->AskQuestion("Record");
    // Four times the delay, to show that time spent at the gate does not count towards the hint.
    Step(30.f);
    EXPECT_EQ(HintCount(), 0);
    Tap("CloseButton");
    // Nearly the full delay passes again after the gate closes before the hint may come.
    Step(7.4f);
    EXPECT_EQ(HintCount(), 0);
    Step(0.2f);
    EXPECT_EQ(HintCount(), 1);
}

TEST_F(PlayerFlow, TheHintHandComesFromTheSideOfItsQuadrant) {
    // A coordinate of zero belongs to the left and to the lower half: (0, 100) gives region 2,
    // (100, 0) gives 4 and (0, 0) gives 3. The regions run counter-clockwise from the upper right.
    struct Row {
        float x, y;
        int region;
    } rows[] = {
        {300, 200, 1}, {-300, 200, 2}, {-300, -200, 3}, {300, -200, 4}, {0, 100, 2}, {100, 0, 4}, {0, 0, 3},
    };
    int n = 0;
    for (auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.x) + "," + std::to_string(r.y));
        Enter({OwnPhoto("Q" + std::to_string(n++), {{"A", r.x, r.y}})}, 0);
        // Makes the hint due at once instead of waiting 7.5 s for every row.
        GC()->ShowHintTimer = 0;
        Frames(2);
        ASSERT_TRUE(GC()->ActiveHint);
        auto* a = GC()->ActiveHint->GetComponent<vp::Animator>();
        EXPECT_EQ(a->GetInteger("Region"), r.region);
        // The hint needs a moment to get from its first state to the pointing one that the region
        // selects.
        Step(0.4f);
        EXPECT_EQ(State(a), "Point" + std::to_string(r.region));
        EXPECT_EQ(GameController::RegionOf({r.x, r.y}), r.region);
    }
}

// ---------------------------------------------------------------- navigation

TEST_F(PlayerFlow, ThreePhotosWrapAndThenShowTheCompletedPanelOnce) {
    Enter({OwnPhoto("P0"), OwnPhoto("P1"), OwnPhoto("P2")}, 1);
    EXPECT_FALSE(Active("PrewButton"));
    // Both tests change the countdown as a side effect, so their order matters here: isDone() arms
    // it, and isDoneExtra() afterwards sets it idle again.
    EXPECT_TRUE(GC()->isDone()) << "a photo without clips is done at once";
    EXPECT_FLOAT_EQ(GC()->AutoScrollTimer, GC()->AutoScrollTime) << "and the strict test arms the move";
    EXPECT_TRUE(GC()->isDoneExtra());
    EXPECT_GE(GC()->AutoScrollTimer, 100.f) << "the quiet test sets the move idle";
    Next();
    EXPECT_EQ(GC()->PhotoIndex, 2);
    EXPECT_TRUE(Active("PrewButton")) << "shown after a forward move that does not wrap";
    Next();
    EXPECT_EQ(GC()->PhotoIndex, 0);
    EXPECT_FALSE(Active("CompletedPanel"));
    // The start photo and two moves have shown all three, so this press brings up the panel
    // instead of moving and the index stays 0.
    Next();
    EXPECT_EQ(GC()->PhotoIndex, 0);
    EXPECT_TRUE(Active("CompletedPanel"));
    Next();  // the panel's dimmer takes the tap: press it by hand
    GC()->NextButton();
    EXPECT_EQ(Count("congrats"), 1);
    // Three presses reached the button through Next(), the fourth was caught by the dimmer, and
    // the direct call makes four. Of these, only the first to find everything seen logs
    // "congrats".
    EXPECT_EQ(Count("next_button"), 4);
    // "congrats" comes before the press's own "next_button".
    auto e = Events();
    auto c = std::find(e.begin(), e.end(), "congrats");
    ASSERT_NE(c, e.end());
    EXPECT_EQ(*(c + 1), "next_button");
}

TEST_F(PlayerFlow, PreviousFromTheFirstGoesToTheLastAndCompletesOnceAllWereSeen) {
    Enter({OwnPhoto("P0"), OwnPhoto("P1"), OwnPhoto("P2")}, 0);
    GC()->PrewButton();
    Step(0.8f);
    EXPECT_EQ(GC()->PhotoIndex, 2);
    // From 2 this leads to 1, the last photo not yet seen; the panel waits for one more press.
    GC()->PrewButton();
    Step(0.8f);
    EXPECT_EQ(GC()->PhotoIndex, 1);
    EXPECT_FALSE(Active("CompletedPanel"));
    GC()->PrewButton();
    EXPECT_TRUE(Active("CompletedPanel"));
    EXPECT_EQ(GC()->PhotoIndex, 1);
    EXPECT_EQ(Events(), (std::vector<std::string>{"previous_button", "previous_button", "congrats",
                                                   "previous_button"}));
}

TEST_F(PlayerFlow, NothingMovesWhileThePhotoIsUnheardOrASlideRuns) {
    Enter({OwnPhoto("P0", {{"A", 100, 100}}), OwnPhoto("P1"), OwnPhoto("P2")}, 0);
    Tap("NextButton");
    EXPECT_EQ(GC()->PhotoIndex, 0);
    // A refused press is not silent: it brings the hint at once, without the usual delay.
    EXPECT_EQ(HintCount(), 1) << "the strict test points at the unheard spot";
    HearAll();
    GC()->NextButton();
    Frames(2);
    EXPECT_EQ(State(GC()->SlideAnimator), "Next");
    GC()->NextButton();  // while sliding
    // The index has changed at the press, not at the end of the slide, and the second press must
    // not take it on to 2.
    EXPECT_EQ(GC()->PhotoIndex, 1);
    Step(0.8f);
    EXPECT_EQ(GC()->PhotoIndex, 1);
    // The event counts presses, so the refused one and the one during the slide are included.
    EXPECT_EQ(Count("next_button"), 3);
}

TEST_F(PlayerFlow, TheLastBurstMovesOnByItselfAboutFiveSecondsLater) {
    Enter({OwnPhoto("P0", {{"A", 100, 100}}), OwnPhoto("P1")}, 0);
    TapHighlight(0);
    // Together with the tap's last frame this makes 81 frames, or 1.35 s, just past the burst at
    // 1.3 s (78 frames).
    Frames(80);  // the burst, 1.3 s after the tap
    EXPECT_EQ(HighlightState(0), "Explode");
    EXPECT_LT(GC()->AutoScrollTimer, 5.f);
    Frames(282);  // 4.75 s after the burst
    EXPECT_EQ(GC()->PhotoIndex, 0);
    EXPECT_EQ(Count("next_button"), 0);
    Frames(15);  // 5.0 s
    // Now 378 frames or 6.3 s have passed since the clip started, which is 5.0 s after the burst.
    // The move logs the same event as a press.
    EXPECT_EQ(GC()->PhotoIndex, 1);
    EXPECT_EQ(Count("next_button"), 1);
    Step(0.8f);
    EXPECT_GE(GC()->AutoScrollTimer, 100.f) << "refilling the slots sets the countdown idle";
}

TEST_F(PlayerFlow, ABuiltinPhotoPlaysAloneAndOnlyAMascotTapArmsTheMove) {
    EnterBuiltin("Def_Cat_Pets");
    EXPECT_TRUE(GC()->isDefault);
    EXPECT_FALSE(Active("PrewButton"));
    EXPECT_FALSE(Active("NextButton"));
    EXPECT_FALSE(Active("PrewSlot"));
    EXPECT_FALSE(Active("NextSlot"));
    EXPECT_TRUE(Active("CurrentSlot"));
    EXPECT_EQ(Pic(GC()->PhotoZone), "Photos/Def_Cat_Pets");
    auto* caption = GC()->PhotoZone->gameObject()->FindChild("Text")->GetComponent<vp::Text>();
    EXPECT_EQ(caption->text, "Our pets");
    EXPECT_FALSE(Active("CreateNewButton"));

    HearAll();
    EXPECT_TRUE(Active("CreateNewButton")) << "the first tap reveals it";
    // Longer than the five seconds after which an own photo would move on; a built-in one must
    // stay put with its countdown idle.
    Step(8.f);
    EXPECT_FALSE(Active("CompletedPanel"));
    EXPECT_GE(GC()->AutoScrollTimer, 100.f);

    Tap("Nupi");
    EXPECT_EQ(State(GC()->Selected_Cat_Animator.get()), "Click");
    // The mascot's click is logged for sample categories, and this photo was opened from the own
    // one.
    for (auto& e : Events()) EXPECT_EQ(e.find("mascot_click"), std::string::npos) << e;
    // With the tap's two frames this is about 4.83 s, just before the five seconds are up. The
    // photo is the only one in the list, so the move ends in the completed panel.
    Step(4.8f);
    EXPECT_FALSE(Active("CompletedPanel"));
    Step(0.2f);
    EXPECT_TRUE(Active("CompletedPanel"));
    EXPECT_EQ(Count("congrats"), 1);
}

TEST_F(PlayerFlow, TheCompletedPanelOkGoesBackToTheCategory) {
    Enter({OwnPhoto("P0")}, 0);
    // One photo without clips is both done and fully seen, so the first press completes.
    GC()->NextButton();
    ASSERT_TRUE(Active("CompletedPanel"));
    Step(0.6f);
    Tap("OkButton");
    EXPECT_EQ(Events().back(), "congrats_ok_button");
    Frames(1);
    // Either sign of the change is accepted: the log line or the scene already being active.
    EXPECT_TRUE(LogHas("Scene 'Category'") || vp::World::Get().ActiveSceneName() == "Category");
}

// ---------------------------------------------------------------- mascot and events

TEST_F(PlayerFlow, EventsOfASampleCategoryArriveInOrderWithTheirExactNames) {
    auto a = OwnPhoto("S0", {{"A", 100, 100}});
    // OwnPhoto makes records of the User category, so the two fields are changed to pass them off
    // as samples.
    a->PhotoCategory = PhotoCategory::Animals;
    a->MadebyUser = false;
    auto b = OwnPhoto("S1");
    b->PhotoCategory = PhotoCategory::Animals;
    b->MadebyUser = false;
    Enter({a, b}, 0, PhotoCategory::Animals);
    // One tap on the mascot gives two events while a spot is unheard: first its click, then the
    // hint it calls up.
    Tap("Nupi");           // not done: a hint
    TapHighlight(0);       // heard
    Step(2.f);
    Tap("Nupi");           // done: the mascot's click, and the move is armed
    EXPECT_EQ(State(GC()->Selected_Cat_Animator.get()), "Click");
    Tap("NextButton");
    Step(0.8f);
    // The previous button is there because the move forward did not wrap. With two photos both
    // seen, the press leads to the panel, and "congrats" comes before the press's own event.
    Tap("PrewButton");  // both photos were shown: the completed panel
    EXPECT_EQ(Events(), (std::vector<std::string>{"animals_mascot_click", "nupi_helping_count", "voice_listening",
                                                   "animals_mascot_click", "next_button", "congrats",
                                                   "previous_button"}));
}

TEST_F(PlayerFlow, TheMascotShowsTheChildsNameOnlyInTheOwnCategory) {
    vp::Prefs::SetString(PrefKeys::Username, "Mia");
    Enter({OwnPhoto("P0")}, 0, PhotoCategory::User);
    auto* t = GC()->Selected_Cat_Nupi->FindChild("Text")->GetComponent<vp::Text>();
    EXPECT_EQ(t->text, "Mia");
    Tap("Nupi");
    EXPECT_TRUE(Events().empty()) << "the own category's mascot logs nothing";

    auto s = OwnPhoto("S0");
    s->PhotoCategory = PhotoCategory::Food;
    Enter({s}, 0, PhotoCategory::Food);
    // Looked up again, because Enter has loaded a new scene and the earlier text belonged to the
    // old one.
    t = GC()->Selected_Cat_Nupi->FindChild("Text")->GetComponent<vp::Text>();
    EXPECT_EQ(t->text, "");
}

// A sample category's mascot has no talking face of its own: it bobs with its
// picture while a clip plays, and never vanishes.
TEST_F(PlayerFlow, EveryMascotStaysInSightWhileItTalks) {
    for (PhotoCategory cat : {PhotoCategory::User, PhotoCategory::Animals, PhotoCategory::Food}) {
        auto p = OwnPhoto("P" + std::to_string(int(cat)), {{"A" + std::to_string(int(cat)), 0, 0, 1.5f}});
        p->PhotoCategory = cat;
        Enter({p}, 0, cat);
        TapHighlight(0);
        Frames(10);
        ASSERT_TRUE(GC()->Selected_Cat_Animator->GetBool("Talk"));
        ASSERT_EQ(State(GC()->Selected_Cat_Animator.get()), "Talk");
        int faces = 0;
        for (auto& ch : GC()->Selected_Cat_Nupi->FindChild("Body")->children())
            if (ch->activeInHierarchy()) ++faces;
        // Zero would mean that the mascot vanished while talking, and two that its resting and
        // talking faces show together.
        EXPECT_EQ(faces, 1) << "category " << int(cat);
    }
}

// ---------------------------------------------------------------- first-play guide

TEST_F(PlayerFlow, TheFirstPlayGuideRunsOnceForTheFamilyPhoto) {
    EnterBuiltin("Def_Cat_Family");
    // The pref keeps the step reached, from 1 on entry to 3 at the end, and so remembers across
    // visits that the guide has run.
    EXPECT_EQ(vp::Prefs::GetInt(PrefKeys::UserDirectioninGame), 1);
    ASSERT_TRUE(Active("UserDirection"));
    Frames(1);
    EXPECT_EQ(State(GC()->UserDirection), "Step1");
    EXPECT_EQ(HintCount(), 1) << "the first hint comes at once";

    TapHighlight(0);
    Frames(1);
    EXPECT_EQ(State(GC()->UserDirection), "Step2");
    EXPECT_EQ(vp::Prefs::GetInt(PrefKeys::UserDirectioninGame), 2);
    // The mascot is out of the way during the second step.
    EXPECT_FALSE(GC()->Selected_Cat_Nupi->activeSelf());

    Step(0.1f);
    ASSERT_TRUE(GC()->ActiveHint) << "the next hint comes at once too";
    EXPECT_EQ(GC()->ActiveHint->WorldPosition(), H(1)->gameObject()->WorldPosition());
    TapHighlight(1);
    Step(1.55f);
    EXPECT_EQ(State(GC()->UserDirection), "Step3");
    EXPECT_EQ(vp::Prefs::GetInt(PrefKeys::UserDirectioninGame), 3);

    ASSERT_TRUE(Active("CreateNewButton"));
    GC()->CreateNewButton();
    EXPECT_TRUE(Static_Val::EnableRecodBackButton);
    Step(0.6f);
    EXPECT_FALSE(Active("UserDirection"));

    // The stored step is past the beginning now, so a second visit to the same photo starts
    // without the guide.
    EnterBuiltin("Def_Cat_Family");
    EXPECT_FALSE(Active("UserDirection"));
}

// ---------------------------------------------------------------- the gate

TEST_F(PlayerFlow, TheCreateButtonOpensTheRecorderThroughTheGate) {
    EnterBuiltin("Def_Cat_Toys");
    TapHighlight(0);
    ASSERT_TRUE(Active("CreateNewButton"));

    auto* gate = ParentialControl::Instance();
    Tap("CreateNewButton");
    ASSERT_TRUE(gate->IsAsking());
    EXPECT_EQ(Count("parent_button"), 1);
    Step(0.4f);
    // Picks an answer that is surely wrong: 2, or 4 when 2 is the right one.
    Tap("Answer_" + std::to_string(gate->Ansver == 2 ? 4 : 2));
    EXPECT_FALSE(gate->IsAsking()) << "a wrong answer closes the gate";
    EXPECT_FALSE(LogHas("Scene 'Record'"));

    Step(0.4f);  // a tap right after the close would end with it
    Tap("CreateNewButton");
    ASSERT_TRUE(gate->IsAsking());
    Step(0.4f);
    // The right answer is read again, since the gate has asked anew.
    Tap("Answer_" + std::to_string(gate->Ansver));
    EXPECT_TRUE(Static_Val::EnableRecodBackButton);
    Frames(2);
    EXPECT_EQ(vp::World::Get().ActiveSceneName(), "Record");
}

TEST_F(PlayerFlow, AskingTheGateOverThePlayerSendsAHintAway) {
    Enter({OwnPhoto("P0", {{"A0", 300, 200}}), OwnPhoto("P1")}, 0);
    Step(7.6f);
    ASSERT_TRUE(GC()->ActiveHint);
    ParentialControl::Instance()->AskQuestion("Record");
    EXPECT_FALSE(GC()->ActiveHint) << "the gate counts as a tap";
    Step(1.2f);
    EXPECT_EQ(HintCount(), 0);
    // Both ways of ending a hint lead here: the hand plays out and removes itself, and the mascot
    // comes back, just as after a tap on a spot.
    EXPECT_EQ(State(GC()->Selected_Cat_Animator.get()), "In");
}

TEST_F(PlayerFlow, InEditModeTheCreateButtonOpensTheRecorderWithoutAQuestion) {
    EnterBuiltin("Def_Cat_Food");
    TapHighlight(0);
    // Switched on after the tap, so that entering and hearing the spot run as in normal play and
    // the button alone meets edit mode.
    Static_Val::EditMode = true;
    Tap("CreateNewButton");
    EXPECT_TRUE(!ParentialControl::Instance() || !ParentialControl::Instance()->IsAsking());
    // The button ends edit mode, so the recorder does not take this for editing a saved photo.
    EXPECT_FALSE(Static_Val::EditMode);
    EXPECT_EQ(Count("parent_button"), 0);
    Frames(2);
    EXPECT_EQ(vp::World::Get().ActiveSceneName(), "Record");
}

// ---------------------------------------------------------------- damaged media

TEST_F(PlayerFlow, AMissingOrDamagedPictureShowsThePlaceholderNeverAnotherPhotosPicture) {
    const std::string none = "ui/thumb_empty";
    auto good0 = OwnPhoto("G0");
    auto good1 = OwnPhoto("G1");
    auto missing = OwnPhoto("Gone", {{"A0", 0, 0}});
    // The record and its clip stay; the picture alone is gone. The photo must still be playable
    // with its spot on the placeholder.
    fs::remove(dataDir_ + "/Photos/Gone.jpg");
    auto broken = OwnPhoto("Broken");
    std::ofstream(dataDir_ + "/Photos/Broken.jpg", std::ios::binary) << "not a picture at all";
    auto noBuiltin = std::make_shared<PhotoInfo>("Def_Cat_Nowhere", PhotoCategory::None, 0,
                                                 std::vector<AudioInfoPtr>{});

    Enter({good0, good1, missing, broken, noBuiltin}, 0);
    EXPECT_TRUE(LogHas("Failed to load texture url:/Photos/Def_Cat_Nowhere"));
    EXPECT_EQ(Slots(), (std::vector<std::string>{none, "G0", "G1"}));
    // Fitted like any picture, so the box never shows a stretched one.
    vp::Vec2 fit = GameController::FitSize(440, 260, 1600, 900);
    // The placeholder is 440 x 260, a little taller in ratio than the box, so the height becomes
    // 900 and the width 900 * 440 / 260, about 1523.
    EXPECT_NEAR(GC()->PrewPhotoZone->gameObject()->size.x, fit.x, 0.01f);
    EXPECT_NEAR(GC()->PrewCanvasMask->gameObject()->size.y, fit.y, 0.01f);

    struct Move {
        int index;
        std::vector<std::string> slots;
    } moves[] = {
        {1, {"G0", "G1", none}},   // the missing file waits in the next slot
        {2, {"G1", none, none}},   // and slides in with its own spot on it
        {3, {none, none, none}},   // the damaged file, between two others
        {4, {none, none, "G0"}},   // the missing built-in picture
    };
    for (auto& m : moves) {
        SCOPED_TRACE("to " + std::to_string(m.index));
        // Photo 2 has a spot and would refuse the move unheard; for the others this just lets two
        // seconds pass, too few for the move by itself.
        HearAll();
        Next();
        ASSERT_EQ(GC()->PhotoIndex, m.index);
        EXPECT_EQ(Slots(), m.slots);
        if (m.index == 2) EXPECT_EQ(GC()->Highlights.size(), 1u);
    }
    EXPECT_TRUE(LogHas("Failed to load texture url:file://" + dataDir_ + "/Photos/Gone.jpg"));
    EXPECT_TRUE(LogHas("Failed to load texture url:file://" + dataDir_ + "/Photos/Broken.jpg"));
}

TEST_F(PlayerFlow, ASlowPictureLandsInTheSlotThatShowsItsPhotoAfterASlide) {
    std::vector<PhotoInfoPtr> list;
    // Large pictures, so that decoding takes longer than the single frame run before the checks.
    for (int i = 0; i < 4; ++i) list.push_back(OwnPhoto("P" + std::to_string(i), {}, 2400, 1350));
    Static_Val::SelectedCategoryPhotos = std::make_shared<PhotoList>(list);
    Static_Val::LastImage = 0;
    Static_Val::SelectedCategory = PhotoCategory::User;
    Load("GameScene");
    // Enter is not used here, because its two frames could already let the loads land.
    Frames(1);  // the three loads are under way
    ASSERT_NE(GC(), nullptr);
    ASSERT_EQ(GC()->PhotoZone->texture, nullptr) << "the loads landed too early for this test";
    // The slide ends before any load has landed: its animator stands still.
    GC()->SlideAnimator->enabled = false;
    GC()->NextButton();
    // Called by hand in place of the end of the slide, so the slots change hands while the
    // pictures are still loading.
    GC()->EnableSwap();
    Step(0.5f);
    EXPECT_EQ(GC()->PhotoIndex, 1);
    // The loads were started for P3, P0 and P1 in that order of slots. After the move P0 belongs
    // on the left and P1 in the middle, so a picture has to find its slot by photo and not by
    // where its load began.
    EXPECT_EQ(Slots(), (std::vector<std::string>{"P0", "P1", "P2"}));
    // Within a unit: pictures are decoded at about the box's size, whose
    // rounding moves the aspect a little.
    for (auto* zone : {GC()->PrewPhotoZone, GC()->PhotoZone, GC()->NextPhotoZone})
        EXPECT_NEAR(zone->gameObject()->size.x, 1600.f, 1.f);
}

TEST_F(PlayerFlow, SlotsShowingTheSamePhotoShareOneDecodedPicture) {
    auto p0 = OwnPhoto("P0");
    auto p1 = OwnPhoto("P1");
    Enter({p0}, 0);
    EXPECT_EQ(Slots(), (std::vector<std::string>{"P0", "P0", "P0"}));
    EXPECT_EQ(GC()->PrewPhotoZone->texture, GC()->PhotoZone->texture);
    EXPECT_EQ(GC()->NextPhotoZone->texture, GC()->PhotoZone->texture);

    Enter({p0, p1}, 0);
    EXPECT_EQ(Slots(), (std::vector<std::string>{"P1", "P0", "P1"}));
    EXPECT_EQ(GC()->PrewPhotoZone->texture, GC()->NextPhotoZone->texture);
    // Compared by address after the move. P1 stays in a slot throughout, so the texture is not
    // freed in between.
    vp::Texture* one = GC()->PrewPhotoZone->texture.get();
    HearAll();
    Next();  // to P1: both neighbours are P0 now, the shown P1 is the same picture
    EXPECT_EQ(Slots(), (std::vector<std::string>{"P0", "P1", "P0"}));
    EXPECT_EQ(GC()->PhotoZone->texture.get(), one);
    EXPECT_EQ(GC()->PrewPhotoZone->texture, GC()->NextPhotoZone->texture);
}

TEST_F(PlayerFlow, AMissingClipPlaysSilentlyAndThePhotoStillCompletes) {
    auto p = OwnPhoto("P0", {{"Lost", 100, 100}});
    fs::remove(dataDir_ + "/Sounds/Lost.wav");
    auto q = OwnPhoto("P1", {{"Bad", 100, 100}});
    std::ofstream(dataDir_ + "/Sounds/Bad.wav", std::ios::binary) << "RIFF....WAVEjunk";
    Enter({p, q}, 0);
    EXPECT_TRUE(LogHas("file://" + dataDir_ + "/Sounds/Lost.wav"));
    // There is no sound, yet the spot works from the length in the record: it plays for 1.5 s and
    // bursts at 1.3 s like any other.
    EXPECT_EQ(H(0)->audioInfo->audioClip, nullptr);
    TapHighlight(0);
    EXPECT_EQ(HighlightState(0), "Play");
    Step(1.35f);
    EXPECT_LT(GC()->AutoScrollTimer, 5.f) << "the photo is done";
    // Adds up to more than 6.35 s since the tap, past the burst at 1.3 s and the five seconds of
    // countdown.
    Step(5.f);
    EXPECT_EQ(GC()->PhotoIndex, 1);
    Step(0.8f);
    EXPECT_TRUE(LogHas("file://" + dataDir_ + "/Sounds/Bad.wav"));
    EXPECT_EQ(H(0)->audioInfo->audioClip, nullptr);
}

// ---------------------------------------------------------------- recorder hooks

TEST_F(PlayerFlow, ADeleteButtonShownForTheRecorderAsksItToDeleteThatSpot) {
    // Takes the recorder's role and notes which spots it is asked to delete without deleting them.
    // It lives until the end of the test, so the pointer given to the spot stays valid for the
    // tap.
    struct Recorder : HighlightDeleter {
        std::vector<HighlightCode*> asked;
        void DeleteHighlight(HighlightCode& h) override { asked.push_back(&h); }
    } recorder;
    Enter({OwnPhoto("P0", {{"A0", -300, 0}, {"A1", 300, 0}})}, 0);
    EXPECT_FALSE(Active("DeleteButton"));
    H(1)->ActiveDeleteButton(&recorder);
    ASSERT_TRUE(H(1)->DeleteButton->activeSelf());
    // The button is switched on for one spot at a time; its neighbour must not show one.
    EXPECT_FALSE(H(0)->DeleteButton->activeSelf());
    TapAt(H(1)->DeleteButton);
    ASSERT_EQ(recorder.asked.size(), 1u);
    EXPECT_EQ(recorder.asked[0], H(1));
}

// ---------------------------------------------------------------- edit mode

class PlayerSmallScreen : public PlayerFlow {
protected:
    void SetUp() override {
        PlayerFlow::SetUp();
        // At this size a pixel is 1.5 canvas units, so a position stored in pixels by mistake
        // would differ from the right one. The shared engine's display is exchanged, which is why
        // TearDown puts the usual size back.
        vp::Engine::Get().SetDisplay(std::make_unique<vp::OffscreenDisplay>(1280, 720));
    }
    void TearDown() override {
        vp::Engine::Get().SetDisplay(std::make_unique<vp::OffscreenDisplay>(1920, 1080));
        PlayerFlow::TearDown();
    }
};

TEST_F(PlayerSmallScreen, ADraggedSpotIsStoredWhereTheFingerLetGoInCanvasUnits) {
    auto p = OwnPhoto("P0", {{"A0", 0, 0}, {"A1", -300, 100}});
    Static_Val::EditMode = true;
    Enter({p}, 0);
    ASSERT_EQ(vp::Screen::width(), 1280);
    // Edit mode lets spots follow the finger, but a press and release in one place must leave the
    // position as it was.
    TapAt(H(1)->gameObject());  // a plain tap does not move it
    EXPECT_FLOAT_EQ(H(1)->gameObject()->localPosition.x, -300.f);

    vp::GameObject* spot = H(0)->gameObject();
    vp::Vec2 s = vp::Screen::CanvasToScreen(spot->WorldRect().center);
    Run("press " + std::to_string(s.x) + " " + std::to_string(720.f - s.y));
    // Finger at viewport pixel (960, 180) from the top left: canvas (480, 270).
    Run("move 900 200");
    Run("move 960 180");
    Frames(1);
    // Worked out: 960 * 1.5 - 960 = 480 and 540 - 180 * 1.5 = 270. Plain pixels from the centre
    // would give 320 and 180.
    EXPECT_NEAR(spot->localPosition.x, 480.f, 0.01f);
    EXPECT_NEAR(spot->localPosition.y, 270.f, 0.01f);
    Run("release");

    EXPECT_FALSE(H(0)->MoveActive);
    EXPECT_NEAR(p->AudioInfos[0]->AudioPosition.x, 480.f, 0.01f);
    EXPECT_NEAR(p->AudioInfos[0]->AudioPosition.y, 270.f, 0.01f);
    // Read back from the prefs and parsed, to show that letting go stored the library and did not
    // just change the record in memory.
    auto stored = DataBase::FromJson(vp::Prefs::GetString(PrefKeys::DB));
    ASSERT_TRUE(stored);
    bool found = false;
    for (auto& ph : stored->PhotoIDs)
        if (ph->PhotoID == "P0") {
            found = true;
            EXPECT_NEAR(ph->AudioInfos[0]->AudioPosition.x, 480.f, 0.01f);
            EXPECT_NEAR(ph->AudioInfos[0]->AudioPosition.y, 270.f, 0.01f);
            // The spot that was not dragged keeps its place in the stored record.
            EXPECT_NEAR(ph->AudioInfos[1]->AudioPosition.x, -300.f, 0.01f);
        }
    EXPECT_TRUE(found);
    EXPECT_TRUE(LogHas("(480.0, 270.0)"));
    EXPECT_TRUE(LogHas("DB : " + Static_Val::DB->ToJson()));

    // A later visit places the spot there.
    Enter({p}, 0);
    EXPECT_NEAR(H(0)->gameObject()->localPosition.x, 480.f, 0.01f);
    EXPECT_NEAR(H(0)->gameObject()->localPosition.y, 270.f, 0.01f);
}

TEST_F(PlayerFlow, OutsideEditModeASpotDoesNotFollowTheFinger) {
    auto p = OwnPhoto("P0", {{"A0", 0, 0}});
    Enter({p}, 0);
    vp::GameObject* spot = H(0)->gameObject();
    // The middle of the screen is canvas (0, 0), right on the spot, so the press does hit it.
    Run("press 960 540");
    Run("move 1200 300");
    Run("release");
    EXPECT_FLOAT_EQ(spot->localPosition.x, 0.f);
    // The library was set in memory without being stored, so the key's absence shows that the
    // gesture wrote nothing.
    EXPECT_FALSE(vp::Prefs::HasKey(PrefKeys::DB));
}
