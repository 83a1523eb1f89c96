// Writes the seed corpora under fuzz/corpus/ (committed; run again only to
// change them): small, valid inputs of each reader plus a few damaged ones,
// made with the app's own encoders so that they stay reproducible.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/WavCodec.h"
#include "platform/files/ZipWriter.h"
#include "platform/image/Image.h"

namespace fs = std::filesystem;

namespace {

void Put(const fs::path& dir, const std::string& name, const std::string& bytes) {
    fs::create_directories(dir);
    std::ofstream(dir / name, std::ios::binary) << bytes;
}
std::string Str(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// A seed archive that cannot be written stops the tool: no half corpus.
void Must(const vp::Status& step) {
    if (step) return;
    std::fprintf(stderr, "make_seeds: %s\n", step.error().c_str());
    std::exit(1);
}

vp::Image Gradient(int w, int h) {
    vp::Image img;
    img.width = w;
    img.height = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.rgba.insert(img.rgba.end(), {uint8_t(x * 16), uint8_t(y * 16), 128, 255});
    return img;
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path out = argc > 1 ? argv[1] : "fuzz/corpus";

    const fs::path lib = out / "library_text";
    const std::string photo =
        R"({"PhotoID":"Def_Cat_Family","PhotoCategory":0,"MadebyUser":false,"PhotoAge":0,"AudioInfos":[)"
        R"({"AudioID":"Brother_EN","AudioLenght":1.5,"AudioPosition":{"x":128.0,"y":-176.0}}]})";
    const std::string own =
        R"({"PhotoID":"PI133500000000000001","PhotoCategory":1,"MadebyUser":true,"PhotoAge":0,"AudioInfos":[)"
        R"({"AudioID":"AU133500000000000002","AudioLenght":2.25,"AudioPosition":{"x":-300.5,"y":40.0}}]})";
    Put(lib, "builtin.json", "{\"PhotoIDs\":[" + photo + "]}");
    Put(lib, "two.json", "{\"PhotoIDs\":[" + photo + "," + own + "]}");
    Put(lib, "cut.json", ("{\"PhotoIDs\":[" + photo + "," + own).substr(0, 200));
    Put(lib, "bad_id.json", R"({"PhotoIDs":[{"PhotoID":"../../x"},)" + own + "]}");
    Put(lib, "odd_types.json", R"({"Extra":[1,{"a":"]"}],"PhotoIDs":[7,null,{"PhotoID":"A","PhotoAge":"x"}]})");

    const fs::path wav = out / "wav";
    std::vector<float> tone(400);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.5f * std::sin(float(i) * 0.1f);
    const std::string mono = Str(vp::EncodeWav16(vp::AudioClip("t", 22050, 1, tone)));
    Put(wav, "mono16.wav", mono);
    Put(wav, "stereo16.wav", Str(vp::EncodeWav16(vp::AudioClip("t", 44100, 2, tone))));
    Put(wav, "cut.wav", mono.substr(0, 60));

    const fs::path pic = out / "picture";
    const std::string jpg = Str(vp::EncodeJpeg(Gradient(16, 16), 75));
    Put(pic, "gradient.jpg", jpg);
    Put(pic, "gradient_shown.jpg", "H\x02" + jpg);
    Put(pic, "gradient.png", Str(vp::EncodePng(Gradient(16, 16))));
    Put(pic, "cut.jpg", jpg.substr(0, jpg.size() / 2));

    // Exif blocks of one orientation entry, big- and little-endian, and
    // damaged ones: the reader must stay within the bytes it has.
    const fs::path exif = out / "exif";
    auto exifBlock = [](bool little, char orientation) {
        const std::string tiff = little ? std::string("II\x2a\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0", 18) +
                                              orientation + std::string(7, '\0')
                                        : std::string("MM\0\x2a\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0", 19) +
                                              orientation + std::string(6, '\0');
        const std::string body = std::string("Exif\0\0", 6) + tiff;
        const size_t len = body.size() + 2;
        return std::string("\xff\xe1") + char(len >> 8) + char(len & 0xFF) + body;
    };
    auto tagged = [&](const std::string& block) { return jpg.substr(0, 2) + block + jpg.substr(2); };
    Put(exif, "portrait_mm.jpg", tagged(exifBlock(false, 6)));
    Put(exif, "portrait_ii.jpg", tagged(exifBlock(true, 8)));
    Put(exif, "plain.jpg", jpg);
    Put(exif, "cut_block.jpg", tagged(exifBlock(false, 3)).substr(0, 24));
    std::string far = exifBlock(true, 6);
    far[14] = '\x7f';  // the first directory far past the block
    Put(exif, "far_directory.jpg", tagged(far));

    const fs::path script = out / "script";
    Put(script, "tour.txt",
        "# args: --network offline\nwait 1.5\nframes 3\ntap @PlayButton\ntap 100 200\npress 10 10\nmove 20 20\n"
        "release\ntype Ola\nshot a.png\ndump a.json\nexpect-scene MainMenu\nexpect-pref Sound 1\n"
        "expect-log Item Downloaded\n");
    Put(script, "odd_numbers.txt", "wait 1e30\nwait nan\nframes -4\nframes 99999999999\ntap 0x10 inf\n");

    const fs::path zip = out / "zip";
    fs::create_directories(zip);
    vp::ZipWriter w;
    Must(w.Open((zip / "pack.zip").string()));
    Must(w.Add("Photos/PI1.jpg", std::vector<uint8_t>(jpg.begin(), jpg.end()), false));
    Must(w.Add("Sounds/AU1.wav", std::vector<uint8_t>(mono.begin(), mono.end()), true));
    Must(w.Add("Data.txt", std::string_view("{\"PhotoIDs\":[]}")));
    Must(w.Commit());

    // Album manifests: one as the export writes it, fields of the wrong
    // type, ids that are not plain names, a list nested past the limit.
    const fs::path manifest = out / "album_manifest";
    const std::string head = R"({"format":"voicedphotos-album","version":1,"app_version":"1.0.0","photos":)";
    const std::string albumManifest = head + "[" + own + R"(],"hashes":["00"]})";
    Put(manifest, "export.json", albumManifest);
    Put(manifest, "odd_types.json", R"({"format":"voicedphotos-album","version":"1","photos":{}})");
    Put(manifest, "bad_ids.json",
        head + R"([{"PhotoID":"../x"},{"PhotoID":"PI2","AudioInfos":[{"AudioID":"a/b"}]},7]})");
    Put(manifest, "deep.json", head + std::string(40, '[') + std::string(40, ']') + "}");

    // Whole albums: one photo with its picture and clip, and one whose
    // manifest names files it lacks.
    const fs::path albums = out / "album";
    fs::create_directories(albums);
    vp::ZipWriter a;
    Must(a.Open((albums / "one_photo.vpalbum").string()));
    Must(a.Add("manifest.json", std::string_view(albumManifest)));
    Must(a.Add("Photos/PI133500000000000001.jpg", std::vector<uint8_t>(jpg.begin(), jpg.end()), false));
    Must(a.Add("Sounds/AU133500000000000002.wav", std::vector<uint8_t>(mono.begin(), mono.end()), true));
    Must(a.Commit());
    vp::ZipWriter b;
    Must(b.Open((albums / "files_missing.vpalbum").string()));
    Must(b.Add("manifest.json", std::string_view(albumManifest)));
    Must(b.Commit());
    return 0;
}
