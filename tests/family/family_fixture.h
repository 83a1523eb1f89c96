/*
 * Gives each test its own temporary root, with one named data dir below it open at a time. The
 * data dir and the preferences are shared by the whole process, so the last UseDataDir call
 * decides where OwnPhoto writes and which store Prefs uses. OwnPhoto writes media files and
 * returns a record, and Library lines such records up behind the built-in ones; neither stores
 * anything in Prefs, which is left to the test.
 */
#pragma once
// A data dir with own photos made the way the recorder saves them (a JPEG
// picture and thumbnail, 16-bit WAV clips), for the album and page tests.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "core/DataBase.h"
#include "core/LibraryLoader.h"
#include "platform/audio/WavCodec.h"
#include "platform/files/Paths.h"
#include "platform/image/Image.h"
#include "platform/prefs/Prefs.h"

class FamilyFixture : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        // The process id keeps parallel test processes apart and the counter keeps tests within
        // one process apart. A folder left by an earlier process with the same id is removed next.
        root_ = std::filesystem::temp_directory_path() /
                ("vp_family_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::remove_all(root_);
        UseDataDir("a");
    }
    void TearDown() override {
        vp::Prefs::Close();
        std::filesystem::remove_all(root_);
    }
    void UseDataDir(const std::string& name) {
        // The old store is closed before the path changes. Passing the current name again simply
        // reopens the same store, as is needed after a child process has used it.
        vp::Prefs::Close();
        vp::Paths::SetDataDir((root_ / name).string());
        vp::Prefs::Open(vp::Paths::DataDir() + "/prefs.db");
    }
    static std::string Jpeg(uint32_t seed) {
        vp::Image img{64, 36, std::vector<uint8_t>(64 * 36 * 4)};
        for (int y = 0; y < 36; ++y)
            for (int x = 0; x < 64; ++x) {
                uint8_t* p = &img.rgba[size_t(y * 64 + x) * 4];
                // The casts wrap at 256, so any seed is valid: x = 63 with seed 5 gives 257,
                // stored as 1.
                p[0] = uint8_t(x * 4 + seed), p[1] = uint8_t(y * 7), p[2] = uint8_t(seed * 13), p[3] = 255;
            }
        auto bytes = vp::EncodeJpeg(img, 90);
        return std::string(bytes.begin(), bytes.end());
    }
    static std::string Wav(float hz, float seconds) {
        std::vector<float> s(size_t(44100 * seconds));
        for (size_t i = 0; i < s.size(); ++i) s[i] = 0.3f * std::sin(6.2831853f * hz * float(i) / 44100.f);
        auto bytes = vp::EncodeWav16(vp::AudioClip("c", 44100, 1, std::move(s)));
        return std::string(bytes.begin(), bytes.end());
    }
    // An own photo with `clips` clips, its files in the current data dir.
    PhotoInfoPtr OwnPhoto(const std::string& id, int clips, uint32_t seed) {
        auto p = std::make_shared<PhotoInfo>();
        p->PhotoID = id;
        p->MadebyUser = true;
        const std::string d = vp::Paths::DataDir();
        vp::EnsureDir(d + "/Photos");
        vp::EnsureDir(d + "/Sounds");
        vp::WriteFileAtomic(d + "/Photos/" + id + ".jpg", Jpeg(seed));
        // The next seed makes the thumbnail's pixels differ from the picture's, so the two files
        // can be told apart.
        vp::WriteFileAtomic(d + "/Photos/" + id + "_thumb.jpg", Jpeg(seed + 1));
        for (int i = 0; i < clips; ++i) {
            auto a = std::make_shared<AudioInfo>();
            a->AudioID = id + "_AU" + std::to_string(i);
            // The stated length grows by clip (1.25, 2.25, 3.25 s) and is independent of the WAV
            // below, which lasts 0.5 s each time.
            a->AudioLenght = 1.25f + float(i);
            a->AudioPosition = {float(-300 + 150 * i), float(100 - 40 * i)};
            // Each clip gets its own pitch: seed 3 and clip 1 give 300 + 100 * 4 = 700 Hz.
            vp::WriteFileAtomic(d + "/Sounds/" + a->AudioID + ".wav", Wav(300.f + 100.f * float(i + seed), 0.5f));
            p->AudioInfos.push_back(a);
        }
        return p;
    }
    // The built-in five, then `own` at position 5 on.
    static DataBase Library(const std::vector<PhotoInfoPtr>& own) {
        DataBase db = *LibraryLoader::BuiltinLibrary();
        // The minimum keeps resize from growing the list with empty entries if there are fewer
        // than five built-in photos.
        db.PhotoIDs.resize(std::min<size_t>(5, db.PhotoIDs.size()));
        db.PhotoIDs.insert(db.PhotoIDs.end(), own.begin(), own.end());
        return db;
    }

    std::filesystem::path root_;
};
