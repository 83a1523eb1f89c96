#pragma once
// A family's data dir for the album benchmarks: own photos (2048 x 1536
// pictures of their own bytes, with thumbnails) and their clips as the
// recorder writes them, stored in the library.
#include <cstdio>
#include <cstdlib>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>
#include <string>

#include "core/DataBase.h"
#include "core/LibraryLoader.h"
#include "platform/files/Paths.h"
#include "platform/image/Image.h"
#include "platform/prefs/Prefs.h"
#include "recorder/SaveWaw.h"

namespace bench {

inline constexpr int kClipsPerPhoto = 3;

inline vp::Image NoisyPicture(int w, int h, uint32_t seed) {
    std::mt19937 rng(seed);
    vp::Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &img.rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
            const int n = int(rng() % 48);
            p[0] = uint8_t(std::min(255, x * 200 / w + n));
            p[1] = uint8_t(std::min(255, y * 200 / h + n));
            p[2] = uint8_t(std::min(255, ((x / 16) ^ (y / 16)) * 8 % 200 + n));
            p[3] = 255;
        }
    return img;
}

// 29.7 s at 44.1 kHz: 3 s of a wavering voice-like tone with breath noise,
// then the room's quiet (a few steps of the 16-bit scale).
inline vp::AudioClip RecorderClip(uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> noise(-0.05f, 0.05f), room(-0.0002f, 0.0002f);
    std::vector<float> s(size_t(44100 * 29.7), 0.f);
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = float(i) / 44100.f;
        s[i] = i < 44100 * 3 ? 0.3f * std::sin(6.283f * (180.f + 40.f * std::sin(3.f * t)) * t) + noise(rng)
                             : room(rng);
    }
    return vp::AudioClip("mic", 44100, 1, std::move(s));
}

// A data dir whose library holds `photos` own photos with their files.
inline void MakeFamily(const std::string& dir, int photos) {
    std::filesystem::create_directories(dir + "/Photos");
    std::filesystem::create_directories(dir + "/Sounds");
    DataBase db;
    const auto jpeg = vp::EncodeJpeg(NoisyPicture(2048, 1536, 1), 75);
    const auto thumb = vp::EncodeJpeg(NoisyPicture(400, 300, 2), 75);
    for (int i = 0; i < photos; ++i) {
        auto p = std::make_shared<PhotoInfo>();
        p->PhotoID = "PIbench" + std::to_string(i);
        p->PhotoCategory = PhotoCategory::User;
        p->MadebyUser = true;
        // Each photo's own bytes, so no two are the same content.
        auto pic = jpeg;
        pic.insert(pic.end() - 2, uint8_t(i));
        vp::WriteFileAtomic(dir + "/Photos/" + p->PhotoID + ".jpg", {reinterpret_cast<const char*>(pic.data()), pic.size()});
        vp::WriteFileAtomic(dir + "/Photos/" + p->PhotoID + "_thumb.jpg",
                           {reinterpret_cast<const char*>(thumb.data()), thumb.size()});
        for (int c = 0; c < kClipsPerPhoto; ++c) {
            auto a = std::make_shared<AudioInfo>();
            a->AudioID = "AUbench" + std::to_string(i) + "_" + std::to_string(c);
            a->AudioLenght = 3;
            a->AudioPosition = {float(100 * c), float(50 * c)};
            if (vp::Status written =
                    SaveWaw::WriteFile(dir + "/Sounds/" + a->AudioID + ".wav", RecorderClip(uint32_t(i * 10 + c)));
                !written) {
                std::fprintf(stderr, "family_bench: %s\n", written.error().c_str());
                std::exit(1);
            }
            p->AudioInfos.push_back(a);
        }
        db.PhotoIDs.push_back(p);
    }
    vp::Prefs::Open(dir + "/prefs.db");
    LibraryLoader::Store(db);
    vp::Prefs::Close();
}

}  // namespace bench
