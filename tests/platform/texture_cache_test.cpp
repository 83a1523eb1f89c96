// The texture cache's budget and the scene preparer: a scene waits for its
// pictures (decoded on workers) and finds them cached when it is built; the
// pictures a scene asks for while it is built are learnt.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ScenePreparer.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/render/TextureCache.h"
#include "platform/render/TexturePreloader.h"

namespace vp {
namespace {

// Exercises the process-wide texture cache, the preloader that decodes pictures on workers and the
// preparer that holds back a scene change. The budget tests fill the cache with pictures made in
// memory, four bytes a pixel, so that evictions can be worked out by hand. The preparer tests
// register tiny scenes, ask for a change and step the frames themselves, then look at what the
// cache held. These objects outlive a test, so both fixtures clear them before and after.
TexturePtr Picture(int w, int h) {
    Image img;
    img.width = w;
    img.height = h;
    img.rgba.assign(size_t(w) * h * 4, 200);
    return Texture::FromImage(std::move(img));
}

class TextureCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        cache.Clear();
        // Room for exactly three of the 100 by 100 pictures, 120000 bytes.
        cache.SetBudget(3 * kOne);
    }
    void TearDown() override {
        cache.Clear();
        // The cache is shared by the whole process, so the tiny budget must not leak into later
        // tests.
        cache.SetBudget(TextureCache::kDefaultBudget);
    }
    static constexpr size_t kOne = 100 * 100 * 4;
    TextureCache& cache = TextureCache::Get();
};

TEST_F(TextureCacheTest, LeastRecentlyUsedGoesFirstOncePastTheBudget) {
    cache.Put("a", Picture(100, 100));
    cache.Put("b", Picture(100, 100));
    cache.Put("c", Picture(100, 100));
    ASSERT_TRUE(cache.Find("a"));  // now the most recent
    // Four pictures make 160000 bytes against 120000, so one has to go. The order of use is now b,
    // c, a, d, which makes "b" the victim although "a" was put in first.
    cache.Put("d", Picture(100, 100));
    EXPECT_TRUE(cache.Contains("a"));
    EXPECT_FALSE(cache.Contains("b"));
    EXPECT_TRUE(cache.Contains("c"));
    EXPECT_TRUE(cache.Contains("d"));
    EXPECT_EQ(cache.bytes(), 3 * kOne);
}

TEST_F(TextureCacheTest, KeptPicturesStayOnTopOfTheBudget) {
    // Keeping a name that is not cached yet has to be remembered until its picture arrives.
    cache.Keep("art1");  // before it comes
    cache.Put("art1", Picture(100, 100));
    cache.Put("art2", Picture(100, 100));
    cache.Keep("art2");  // once it is there
    // Five photos are 200000 bytes. The two kept pictures take none of the 120000 budget, so p1
    // and p2 go and p3 to p5 remain.
    for (const char* photo : {"p1", "p2", "p3", "p4", "p5"}) cache.Put(photo, Picture(100, 100));
    EXPECT_TRUE(cache.Contains("art1"));
    EXPECT_TRUE(cache.Contains("art2"));
    EXPECT_EQ(cache.keptBytes(), 2 * kOne);
    // The budget still holds for the rest: the three newest photos.
    EXPECT_FALSE(cache.Contains("p2"));
    EXPECT_TRUE(cache.Contains("p3") && cache.Contains("p5"));
    // Two kept pictures (80000 bytes) and three photos (120000) make 200000 in total.
    EXPECT_EQ(cache.bytes(), 5 * kOne);
    // A kept picture replaced is counted once.
    cache.Put("art1", Picture(100, 100));
    EXPECT_EQ(cache.keptBytes(), 2 * kOne);
}

TEST_F(TextureCacheTest, PicturesStillShownStayAndCountAgainstTheBudget) {
    // This local reference is what marks the picture as in use while the others are added.
    TexturePtr shown = Picture(100, 100);
    cache.Put("shown", shown);
    cache.Put("b", Picture(100, 100));
    cache.Put("c", Picture(100, 100));
    // The total reaches 160000 bytes. "shown" is the oldest but still held here, so the next
    // oldest, "b", goes and three pictures remain.
    cache.Put("d", Picture(100, 100));
    EXPECT_TRUE(cache.Contains("shown")) << "dropping a picture in use frees nothing";
    EXPECT_FALSE(cache.Contains("b"));
    EXPECT_EQ(cache.bytes(), 3 * kOne);
}

TEST_F(TextureCacheTest, TheNewestStaysEvenWhenItAloneIsOverTheBudget) {
    // The picture is 640000 bytes, more than five times the budget, yet it stays as long as it is
    // the newest.
    cache.Put("big", Picture(400, 400));
    EXPECT_TRUE(cache.Contains("big"));
    // Now "big" is the older one and the total is still over the budget, so it is dropped.
    cache.Put("small", Picture(100, 100));
    EXPECT_FALSE(cache.Contains("big"));
    EXPECT_TRUE(cache.Contains("small"));
}

TEST_F(TextureCacheTest, ABuiltinPictureIsDecodedOnceAndThenShared) {
    // The real artwork must not be evicted by the small test budget.
    cache.SetBudget(TextureCache::kDefaultBudget);
    TexturePtr a = LoadBuiltinTexture("ui/btn_ok");
    ASSERT_TRUE(a);
    bool opaque = true;
    EXPECT_TRUE(a->OpacityKnown(opaque)) << "scanned by the loader, not at upload";
    EXPECT_FALSE(opaque) << "a button has transparent corners";
    // With the test's reference gone, the cache alone has to keep the picture alive.
    a.reset();
    TexturePtr b = LoadBuiltinTexture("ui/btn_ok");
    EXPECT_TRUE(cache.Contains("ui/btn_ok"));
    EXPECT_EQ(b, cache.Find("ui/btn_ok")) << "kept after its last user let go";
}

TEST_F(TextureCacheTest, ALatePictureShowsEmptyAndTakesItsPixelsWhenItLands) {
    cache.SetBudget(TextureCache::kDefaultBudget);
    auto& preloader = TexturePreloader::Get();
    // Set before the request, so that a load made while the decode is pending returns an empty
    // picture at once.
    preloader.SetLatePlaceholders(true);
    preloader.Request({"ui/panel_completed"});
    TexturePtr late = LoadBuiltinTexture("ui/panel_completed");
    preloader.WaitIdle(5);
    // Turned off before the first assertion that can leave the test, since the preloader is
    // shared.
    preloader.SetLatePlaceholders(false);
    ASSERT_TRUE(late);
    EXPECT_FALSE(late->image().empty()) << "filled in place when the decode landed";
    EXPECT_EQ(cache.Find("ui/panel_completed"), late) << "the one picture everybody holds";
    EXPECT_GT(late->version(), 1u) << "a new version, so the renderer uploads it";
}

// The preparer in a window (not blocking): the change waits frames until the
// pictures are decoded.
class ScenePreparerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        World::Get().Clear();
        Time::Reset();
        TextureCache::Get().Clear();
        prep.Clear();
        prep.Install();
        prep.SetBlocking(false);
        prep.SetRenderer(nullptr);
        World::Get().RegisterScene("PrepFirst", [] { GameObject::Create("First"); });
        World::Get().RegisterScene("PrepScene", [this] {
            // Read inside the scene's builder, because only the cache's state at that moment
            // proves that the pictures came first.
            cachedAtBuild = TextureCache::Get().Contains("ui/panel") && TextureCache::Get().Contains("ui/btn_ok");
            // Not declared by the tests below, so the preparer can learn this name only by
            // watching the build.
            LoadBuiltinTexture("ui/star");
            GameObject::Create("Built");
        });
        // Gives the world a current scene, so that the tests start from a real scene change.
        World::Get().LoadScene("PrepFirst");
        World::Get().EndFrame();
    }
    void TearDown() override {
        World::Get().Clear();
        // Without this the preparer would go on holding back scene changes in later tests.
        World::Get().SetSceneGate(nullptr);
        SetBuiltinTextureObserver(nullptr);
        prep.Clear();
        // Unfinished decodes have to land before the cache is cleared, or they could put pictures
        // back afterwards.
        TexturePreloader::Get().WaitIdle(5);
        TextureCache::Get().Clear();
    }
    ScenePreparer& prep = ScenePreparer::Get();
    bool cachedAtBuild = false;
};

TEST_F(ScenePreparerTest, ASceneWaitsForItsPicturesAndFindsThemCached) {
    // The last name has no picture behind it; a failed decode must not hold the scene back for
    // good.
    prep.Declare("PrepScene", [] { return std::vector<std::string>{"ui/panel", "ui/btn_ok", "ui/no_such_art"}; });
    World::Get().LoadScene("PrepScene");
    // Frames of no app time, so that only finished decodes can let it through.
    for (int frames = 0; World::Get().ActiveSceneName() != "PrepScene" && frames < 5000; ++frames) {
        TexturePreloader::Get().Poll();
        Time::BeginFrame(0);
        World::Get().StepBehaviour();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(World::Get().ActiveSceneName(), "PrepScene");
    EXPECT_TRUE(cachedAtBuild) << "built only once its pictures were decoded";
    EXPECT_TRUE(GameObject::Find("Built"));
}

TEST_F(ScenePreparerTest, PicturesAskedForWhileBuildingAreLearnt) {
    // In blocking mode the change is complete after a single EndFrame, so no frame loop is needed.
    prep.SetBlocking(true);
    World::Get().LoadScene("PrepScene");
    World::Get().EndFrame();
    auto assets = prep.Assets("PrepScene");
    EXPECT_NE(std::find(assets.begin(), assets.end(), "ui/star"), assets.end());
    // The first scene loads no pictures, so nothing may be credited to it.
    EXPECT_TRUE(prep.Assets("PrepFirst").empty());
}

TEST_F(ScenePreparerTest, FollowingScenesAreDecodedInTheBackground) {
    prep.SetBlocking(true);
    // This scene is declared but never loaded, so its picture can reach the cache only by being
    // decoded ahead.
    prep.Declare("PrepNext", [] { return std::vector<std::string>{"ui/confetti"}; });
    prep.Follows("PrepScene", {"PrepNext"});
    World::Get().LoadScene("PrepScene");
    World::Get().EndFrame();
    // The bound is inclusive, giving one tick more than kWarmAfterFrames, so the warming has
    // started when the loop ends.
    for (uint64_t i = 0; i <= ScenePreparer::kWarmAfterFrames; ++i) {
        Time::BeginFrame(1.f / 60.f);
        prep.Tick();
    }
    TexturePreloader::Get().WaitIdle(5);
    EXPECT_TRUE(TextureCache::Get().Contains("ui/confetti"));
}

}  // namespace
}  // namespace vp
