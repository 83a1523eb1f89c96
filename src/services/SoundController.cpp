/*
 * Decodes built-in clips into one shared cache and plays them through two sources, one for music
 * and one for effects. Background jobs fill the cache, and Update polls it to fill the slots
 * registered with FillWhenDecoded. The background tune goes another way: BeginMusicLoad requests
 * it, TakeLoadedMusic collects it, and StartBackground plays it or leaves a flag for Update. Awake
 * creates both sources, so nothing sounds before it.
 */
#include "services/SoundController.h"

#include <future>
#include <map>
#include <algorithm>
#include <chrono>
#include <mutex>

#include "core/PrefKeys.h"
#include "platform/engine/World.h"
#include "platform/files/Paths.h"
#include "platform/log/Log.h"
#include "platform/net/FileUrl.h"
#include "platform/net/UrlLoader.h"
#include "platform/prefs/Prefs.h"
#include "platform/task/BackgroundJob.h"

namespace {
// Guards both ClipCache and Decoding. It is not held during a decode, so lookups stay short.
std::mutex clipCacheMutex;
std::map<std::string, vp::AudioClipPtr>& ClipCache() {
    static std::map<std::string, vp::AudioClipPtr> cache;
    return cache;
}

// Logs and returns null on failure; a file that is not found is logged with its path alone.
vp::AudioClipPtr DecodeBuiltinClip(const std::string& path) {
    auto file = vp::BuiltinResources::Find(path, {".ogg", ".wav", ""});
    vp::AudioClipPtr clip;
    std::string error;
    if (file) clip = vp::LoadSoundFile(*file, &error);
    if (!clip) vp::Log::Error("Cannot load built-in sound " + path + (error.empty() ? "" : ": " + error));
    return clip;
}
}  // namespace

// Background decodes under way, by path: a load of one of them waits for it
// instead of decoding the same clip a second time.
static std::map<std::string, std::shared_future<void>>& Decoding() {
    static std::map<std::string, std::shared_future<void>> decoding;
    return decoding;
}

// Looks in the cache, then joins a running background decode, and only then decodes on the calling
// thread. A failure is cached as null too, so later calls do not try the file again.
vp::AudioClipPtr LoadBuiltinClip(const std::string& path) {
    std::shared_future<void> pending;
    {
        std::lock_guard lock(clipCacheMutex);
        if (auto it = ClipCache().find(path); it != ClipCache().end()) return it->second;
        if (auto it = Decoding().find(path); it != Decoding().end()) pending = it->second;
    }
    // Waits without the lock: the job needs the same mutex to store its clip, so waiting under it
    // would deadlock.
    if (pending.valid()) {
        pending.wait();
        std::lock_guard lock(clipCacheMutex);
        if (auto it = ClipCache().find(path); it != ClipCache().end()) return it->second;
    }
    vp::AudioClipPtr clip = DecodeBuiltinClip(path);
    std::lock_guard lock(clipCacheMutex);
    // emplace keeps an existing entry, so two threads that decoded the same path both return the
    // clip stored first.
    return ClipCache().emplace(path, clip).first->second;
}

void PreloadBuiltinClips(const std::vector<std::string>& paths) {
    std::vector<std::future<void>> jobs;
    for (const auto& path : paths) {
        {
            std::lock_guard lock(clipCacheMutex);
            if (ClipCache().count(path)) continue;
        }
        jobs.push_back(std::async(std::launch::async, [path] { LoadBuiltinClip(path); }));
    }
    for (auto& j : jobs) j.wait();
}

void PreloadBuiltinClipsInBackground(const std::vector<std::string>& paths) {
    for (const auto& path : paths) {
        auto started = std::make_shared<std::promise<void>>();
        {
            std::lock_guard lock(clipCacheMutex);
            if (ClipCache().count(path) || Decoding().count(path)) continue;
            // Entered under the same lock as the check and before the job starts, so a repeated
            // path is skipped and LoadBuiltinClip can find the decode.
            Decoding()[path] = started->get_future().share();
        }
        // A background job: fixed-step frames wait for it, and the app stops
        // it before exit.
        vp::BackgroundJobs::Spawn([path, started](const std::atomic<bool>&) {
            vp::AudioClipPtr clip = DecodeBuiltinClip(path);
            {
                // Storing the clip and dropping the pending entry in one locked step means no
                // reader finds the path in neither map. The promise is set afterwards, so a woken
                // waiter finds the result.
                std::lock_guard lock(clipCacheMutex);
                ClipCache().emplace(path, clip);
                Decoding().erase(path);
            }
            started->set_value();
        });
    }
}

vp::AudioClipPtr DecodedBuiltinClip(const std::string& path) {
    std::lock_guard lock(clipCacheMutex);
    auto it = ClipCache().find(path);
    return it == ClipCache().end() ? nullptr : it->second;
}

// Register slots before the second Update, which starts the decodes once from the list as it then
// stands. The slot pointer must stay valid until it is filled.
void SoundController::FillWhenDecoded(vp::AudioClipPtr* slot, std::string path) {
    lateClips_.emplace_back(slot, std::move(path));
}

void SoundController::Awake() {
    if (instance_ && instance_.get() != this) {
        vp::GameObject::Destroy(gameObject());
        return;
    }
    vp::World::Get().DontDestroyOnLoad(gameObject());
    instance_ = vp::MakeRef(this);
    Music = gameObject()->AddComponent<vp::AudioSource>();
    Sound = gameObject()->AddComponent<vp::AudioSource>();
}

void SoundController::Start() {
    if (instance_.get() != this) return;
    // The jingle goes through Effect and so obeys the Sound switch; the tune five seconds later
    // obeys Music.
    if (vp::World::Get().ActiveSceneName() == "Intro") {
        if (IntroMusic)
            Effect(IntroMusic);
        else
            introWhenDecoded_ = true;
        Invoke("PlayAfter", 5.f, [this] { PlayAfter(); });
    } else if (vp::Prefs::GetInt(PrefKeys::Music) == 1) {
        StartBackground();
    }
}

void SoundController::Update() {
    // From the second frame on rather than at start-up: a fixed-step frame
    // waits for every decode started before it, and the decoders' threads
    // would compete with the first frame's drawing for the processor.
    if (!lateDecodesStarted_ && firstUpdateDone_) {
        lateDecodesStarted_ = true;
        std::vector<std::string> paths;
        for (auto& late : lateClips_) paths.push_back(late.second);
        PreloadBuiltinClipsInBackground(paths);
    }
    for (auto it = lateClips_.begin(); it != lateClips_.end();) {
        if (auto clip = DecodedBuiltinClip(it->second)) {
            *it->first = clip;
            it = lateClips_.erase(it);
        } else {
            ++it;
        }
    }
    // Comes after the slot loop, so the jingle starts in the same frame its clip arrives.
    if (introWhenDecoded_ && IntroMusic) {
        introWhenDecoded_ = false;
        Effect(IntroMusic);
    }
    if (startMusicWhenLoaded_ && TakeLoadedMusic()) {
        startMusicWhenLoaded_ = false;
        StartBackground();
    }
    // Set last: the first call still sees false above and skips the decodes, the second sees true
    // and starts them.
    firstUpdateDone_ = true;
}

void SoundController::OnDestroy() {
    // A duplicate's destruction must not unregister the real instance.
    if (instance_.get() == this) instance_.reset();
}

// True means the load has ended, not that there is a tune: the call that finds a failed load
// returns true with BacgroundMusic null, so callers still test the clip.
bool SoundController::TakeLoadedMusic() {
    if (BacgroundMusic) return true;
    if (!BacgroundMusicLoad || !BacgroundMusicLoad->IsDone()) return false;
    BacgroundMusic = BacgroundMusicLoad->Sound();
    if (!BacgroundMusic) vp::Log::Error("Cannot load the background music: " + BacgroundMusicLoad->Error());
    BacgroundMusicLoad.reset();
    return true;
}

void SoundController::BeginMusicLoad() {
    if (BacgroundMusic || BacgroundMusicLoad || musicLoadTried_) return;
    // Set before the lookup, so a missing file is reported once and not at each start of the
    // music.
    musicLoadTried_ = true;
    if (auto f = vp::BuiltinResources::Find("Audio/BacgroundMusic", {".ogg", ".wav"}))
        BacgroundMusicLoad = vp::UrlLoader::Start(vp::FileUrlFromPath(*f), vp::UrlResult::Sound);
    else
        vp::Log::Error("Cannot load the background music: Audio/BacgroundMusic is not among the built-in files");
}

// Does not read the Music switch itself: Start and PlayAfter test it first, and PlayBackround goes
// by its argument.
void SoundController::StartBackground() {
    BeginMusicLoad();
    if (!TakeLoadedMusic()) {
        // Still decoding: start as soon as it is there.
        startMusicWhenLoaded_ = true;
        return;
    }
    if (!Music || !BacgroundMusic) return;
    Music->SetClip(BacgroundMusic);
    Music->SetLoop(true);
    Music->Play();
}

// The one gate for effects: an empty slot is skipped silently, so buttons may call before their
// clips are decoded.
void SoundController::Effect(const vp::AudioClipPtr& clip) {
    if (vp::Prefs::GetInt(PrefKeys::Sound) != 1 || !Sound || !clip) return;
    Sound->PlayOneShot(clip);
}

void SoundController::PlayCheer() { Effect(IntroCheer); }
void SoundController::ButtonClick() { Effect(ClassicButton); }
void SoundController::PlayClick() { Effect(PlayButton); }
void SoundController::CandyCrush() { Effect(Candy_Crush); }
void SoundController::PlayBlop() { Effect(Blop); }
void SoundController::CategoryClick() { Effect(CategoryButton); }
void SoundController::SlideClick() { Effect(SlideButton); }
void SoundController::CameraClick() { Effect(ShutterButton); }
void SoundController::Tutorial_Mother() { Effect(Tut_Mother); }
void SoundController::Tutorial_Brother() { Effect(Tut_Brother); }
void SoundController::Tutorial_Berry() { Effect(Tut_Berry); }
void SoundController::Tutorial_Nupi() { Effect(Tut_Nupi); }

void SoundController::PlayBackround(bool _Play) {
    if (!Music) return;
    if (!_Play) {
        // Otherwise a tune still loading would start by itself after being switched off.
        startMusicWhenLoaded_ = false;
        Music->Stop();
        return;
    }
    // Switched on after a start with music off: the source holds no tune yet,
    // so give it the background one rather than playing silence.
    if (!Music->clip()) {
        StartBackground();
        return;
    }
    Music->Play();
}

void SoundController::Pause() {
    if (Music && Music->isPlaying()) Music->Pause();
}

void SoundController::Resume() {
    // The switch is read again because music may have been turned off since Pause.
    if (Music && !Music->isPlaying() && vp::Prefs::GetInt(PrefKeys::Music) == 1) Music->UnPause();
}

void SoundController::PlayAfter() {
    if (vp::Prefs::GetInt(PrefKeys::Music) == 1) StartBackground();
}
