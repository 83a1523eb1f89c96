// Killing the app part way through a save: the next start must see the
// library without the photo, or with the photo and every one of its files
// whole, never a record whose files are missing or half written.
#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "core/DataBase.h"
#include "platform/audio/AudioClip.h"
#include "platform/image/Image.h"
#include "platform/prefs/Prefs.h"
#include "recorder/AudioController.h"
#include "recorder/SaveJob.h"

namespace fs = std::filesystem;

namespace {

// Each run begins with an empty data dir, so the script has to walk through the tutorial, the
// consent step and the profile form before it reaches a photo. The first tap on @SaveButton stores
// the profile; the last one starts the save that the kill is meant to cut. The closing wait keeps
// the app running while that save does its work.
const char* kScript = R"(frames 40
wait 4.5
tap @TutorialNextButton
wait 1.3
tap @TutorialNextButton
wait 1.4
tap @LetsStartButton
wait 0.5
tap @AcceptToggle
tap @ConfirmButton
wait 0.3
tap @NameField
type Mia
tap @SaveButton
wait 2
tap @PlayButton
wait 1.5
tap @NupiTemplate
wait 2.2
tap @PlusButton
wait 0.5
tap @Answer_6
wait 1
tap @Gallery_Nupi
wait 2.5
press 700 600
wait 1
release
wait 0.7
press 1200 500
wait 1
release
wait 0.7
press 1400 300
wait 1
release
wait 2
tap @SaveButton
wait 3
)";

// The comparison is with the end of the name, so a staged file does not pass for a finished one:
// "a.wav.part" ends in "part" and does not match ".wav". A folder the app has not made yet counts
// as no match, which lets the caller poll from the moment the process starts.
bool AnyWithSuffix(const fs::path& dir, const std::string& suffix) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return false;
    for (auto& e : fs::directory_iterator(dir, ec)) {
        const std::string n = e.path().filename().string();
        if (n.size() >= suffix.size() && n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0) return true;
    }
    return false;
}

// The number of each value is used as well: it names the run's data dir (data0 to data4) and is
// what SCOPED_TRACE prints when a check fails.
enum class KillAt { FirstStagedClip, StagedPicture, FirstWholeClip, WholePicture, NoKill };

// Looks for a full-size picture in its final place. "x.jpg.part" fails the test on the last four
// characters, and "x_thumb.jpg" is passed over, so a thumbnail that lands first does not set off
// the WholePicture kill too early.
bool AnyPicture(const fs::path& dir) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return false;
    for (auto& e : fs::directory_iterator(dir, ec)) {
        const std::string n = e.path().filename().string();
        if (n.size() > 4 && n.compare(n.size() - 4, 4, ".jpg") == 0 && n.find("_thumb") == std::string::npos) return true;
    }
    return false;
}

TEST(SaveCrash, TheNextStartSeesTheOldLibraryOrTheWholeNewPhoto) {
    const fs::path root = fs::temp_directory_path() / ("vp_crash_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    std::ofstream(root / "save.txt") << kScript;
    const std::string pick = fs::path(VP_TEST_DIR).parent_path().string() + "/assets/Photos/Def_Cat_Toys.jpg";

    for (KillAt when : {KillAt::FirstStagedClip, KillAt::StagedPicture, KillAt::FirstWholeClip, KillAt::WholePicture,
                        KillAt::NoKill}) {
        SCOPED_TRACE(int(when));
        // Every kill point gets a data dir of its own, so a photo stored by one run cannot be
        // counted in the next. The cache and output folders are shared by all the runs.
        const fs::path data = root / ("data" + std::to_string(int(when)));
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // From here to the exec the child only redirects its output and turns into the app.
            // _exit(127) is reached only if the exec fails; unlike exit() it does not run the exit
            // handlers that fork copied from the test process.
            int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::execl(VP_BINARY, VP_BINARY, "--headless", "--network", "online", "--data-dir", data.c_str(),
                    "--cache-dir", (root / "cache").c_str(), "--out", (root / "out").c_str(), "--pick", pick.c_str(),
                    "--mic", "sine:300", "--set", "random_seed=7", "--script", (root / "save.txt").c_str(), (char*)nullptr);
            ::_exit(127);
        }
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        bool killed = false;
        int status = 0;
        while (std::chrono::steady_clock::now() < deadline) {
            // With WNOHANG this returns at once. It equals pid when the app has ended by itself,
            // and then status holds the exit code that the NoKill checks read at the end.
            if (::waitpid(pid, &status, WNOHANG) == pid) break;
            bool hit = false;
            switch (when) {
                case KillAt::FirstStagedClip: hit = AnyWithSuffix(data / "Sounds", ".wav.part"); break;
                case KillAt::StagedPicture: hit = AnyWithSuffix(data / "Photos", ".jpg.part"); break;
                case KillAt::FirstWholeClip: hit = AnyWithSuffix(data / "Sounds", ".wav"); break;
                case KillAt::WholePicture: hit = AnyPicture(data / "Photos"); break;
                // Nothing ever hits here, so this run leaves the loop when the app exits or the
                // deadline passes.
                case KillAt::NoKill: break;
            }
            // SIGKILL cannot be caught, so the app gets no chance to tidy up. The blocking waitpid
            // then makes sure the process is gone before the next start opens the same data dir.
            if (hit) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                killed = true;
                break;
            }
            // The pause is short because a staged file may exist for a moment only; a longer one
            // could step over the kill point.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        if (!killed && when != KillAt::NoKill) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
        }

        // The next start (a short script) takes away what the cut save
        // placed but no record names, and nothing a record names.
        std::ofstream(root / "next.txt") << "frames 2\n";
        const std::string next = std::string("'") + VP_BINARY + "' --headless --network offline --data-dir '" +
                                 data.string() + "' --cache-dir '" + (root / "cache").string() + "' --out '" +
                                 (root / "out").string() + "' --script '" + (root / "next.txt").string() +
                                 "' > /dev/null 2>&1";
        // std::system returns after the app has ended, so its clean-up is complete and the
        // preference store is free before the checks below read them.
        EXPECT_EQ(std::system(next.c_str()), 0);

        ASSERT_TRUE(vp::Prefs::Open((data / "prefs.db").string()));
        std::string text = vp::Prefs::GetString("DB");
        vp::Prefs::Close();
        auto db = DataBase::FromJson(text);
        // Empty text is allowed, as the kill may come before any library was stored. Text that is
        // there must parse; a half-written record fails here.
        ASSERT_TRUE(db || text.empty());
        int own = 0;
        if (db)
            for (auto& p : db->PhotoIDs) {
                // Photos of other categories are not the product of this save, so they are neither
                // counted nor checked for files.
                if (p->PhotoCategory != PhotoCategory::User) continue;
                ++own;
                auto full = vp::LoadImageFile((data / "Photos" / (p->PhotoID + ".jpg")).string());
                auto thumb = vp::LoadImageFile((data / "Photos" / (p->PhotoID + "_thumb.jpg")).string());
                EXPECT_TRUE(full && thumb) << "a stored photo lacks a picture: " << p->PhotoID;
                for (auto& c : p->AudioInfos) {
                    auto wav = vp::LoadSoundFile((data / "Sounds" / (c->AudioID + ".wav")).string());
                    // The reader refuses a cut file; a whole one holds the
                    // capture's rest, as a save without a kill writes it.
                    ASSERT_TRUE(wav) << "a stored clip lacks its file or is cut: " << c->AudioID;
                    // The expected length is the capture time less the cut at the start, times the
                    // sample rate. One sample of tolerance covers the rounding to whole samples.
                    EXPECT_NEAR(double(wav->samples()),
                                (AudioController::kCaptureSeconds - SaveJob().cutStart) * wav->frequency(), 1.0);
                }
            }
        // Every picture and clip left is one a record names; no list is left.
        std::set<std::string> names;
        // Without a library the set stays empty, so a single leftover file in either folder is a
        // failure.
        if (db)
            for (auto& p : db->PhotoIDs) {
                names.insert(p->PhotoID + ".jpg");
                names.insert(p->PhotoID + "_thumb.jpg");
                for (auto& c : p->AudioInfos) names.insert(c->AudioID + ".wav");
            }
        for (const char* folder : {"Photos", "Sounds"}) {
            std::error_code ec;
            for (auto& e : fs::directory_iterator(data / folder, ec))
                EXPECT_TRUE(names.count(e.path().filename().string())) << "left behind: " << e.path();
        }
        std::error_code ec;
        EXPECT_TRUE(!fs::exists(data / ".placing") || fs::is_empty(data / ".placing", ec));
        if (when == KillAt::NoKill) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            EXPECT_EQ(own, 1) << "the uninterrupted save stores the photo";
        } else {
            EXPECT_TRUE(killed) << "the kill point was never reached";
            // Both outcomes are right after a kill: 0 when the record was not stored in time, 1
            // when it was. The file checks above decide whether that one is whole.
            EXPECT_LE(own, 1);
        }
    }
    fs::remove_all(root);
}

}  // namespace
