// The content pack and catalogue the build made (build/bucket): the archive
// passes `unzip -t` and the installer, every clip opens in soxi, every
// picture in djpeg, and every sample record of the catalogue has its files,
// its clips on the picture and the number of things its age band asks for.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "core/DataBase.h"
#include "platform/audio/WavCodec.h"
#include "platform/net_test_server.h"
#include "platform/zip/ZipInstaller.h"

namespace fs = std::filesystem;

namespace {

const std::string kBucket = VP_BUCKET_DIR;

// Zero only if the command ran and exited with 0. Other results are raw wait statuses, so callers
// compare with 0 and nothing else.
int Shell(const std::string& cmd) { return std::system((cmd + " >/dev/null 2>&1").c_str()); }

// A file that cannot be opened gives an empty string, not an error, so the checks on the content
// have to catch it.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Installs the pack once for the whole suite, and the tests then only read the unpacked files.
// Without a pack installed_ stays null, which SetUp turns into a skip of each test.
class ContentPack : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!fs::exists(kBucket + "/Data.zip")) return;
        // The folder must exist before the install that unpacks into its data subfolder. The
        // result is kept even when the install fails, so that the tests can report its error.
        dir_ = new vp::testing::TempDir();
        installed_ = new vp::ZipInstallResult(vp::ZipInstaller::Install(kBucket + "/Data.zip", dir_->path() + "/data"));
    }
    static void TearDownTestSuite() {
        // Deleting null is harmless when there was no pack. The pointers are cleared afterwards so
        // that a repeated run of the suite starts from the same state.
        delete installed_;
        delete dir_;
        installed_ = nullptr;
        dir_ = nullptr;
    }
    void SetUp() override {
        if (!installed_) GTEST_SKIP() << "no content pack in " << kBucket << " (make content)";
    }
    static std::string Data() { return dir_->path() + "/data"; }

    // Static because GoogleTest makes a new fixture object for each test, while the unpacked pack
    // has to outlast them all.
    static inline vp::testing::TempDir* dir_ = nullptr;
    static inline vp::ZipInstallResult* installed_ = nullptr;
};

TEST_F(ContentPack, ArchivePassesUnzipAndTheInstaller) {
    EXPECT_EQ(Shell("unzip -tq '" + kBucket + "/Data.zip'"), 0);
    ASSERT_TRUE(installed_->ok) << installed_->error;
    EXPECT_TRUE(fs::exists(Data() + "/CREDITS"));
    EXPECT_NE(ReadText(Data() + "/CREDITS").find("tuxpaint-stamps-default"), std::string::npos);
}

TEST_F(ContentPack, EveryClipOpensInSoxiAndEveryPictureInDjpeg) {
    ASSERT_TRUE(installed_->ok);
    int clips = 0, pictures = 0;
    // The clips are gathered into one soxi call, which saves starting a process for each of them,
    // while djpeg is run once per picture.
    std::string soxiArgs;
    for (auto& name : installed_->files) {
        std::string path = Data() + "/" + name;
        if (name.ends_with(".wav")) {
            soxiArgs += " '" + path + "'";
            ++clips;
        } else if (name.ends_with(".jpg")) {
            EXPECT_EQ(Shell("djpeg -outfile /dev/null '" + path + "'"), 0) << name;
            ++pictures;
        }
    }
    EXPECT_EQ(Shell("soxi" + soxiArgs), 0);
    EXPECT_GT(clips, 100);
    // Two pictures (photo and thumbnail) for nine categories, four age bands and at least three
    // records in each: 216.
    EXPECT_GE(pictures, 2 * 9 * 4 * 3);
}

TEST_F(ContentPack, EveryCatalogueRecordHasItsFilesAndItsBandsNumberOfThings) {
    ASSERT_TRUE(installed_->ok);
    std::string error;
    auto db = DataBase::FromJson(ReadText(kBucket + "/Data.txt"), &error);
    ASSERT_TRUE(db) << error;
    // Guards the fixed indexes below. The first five records are not samples, so the loop that
    // checks samples starts at index 5.
    ASSERT_GE(db->PhotoIDs.size(), 5u);
    EXPECT_EQ(db->PhotoIDs[0]->PhotoID, "Def_Cat_Family");
    EXPECT_EQ(db->PhotoIDs[4]->PhotoID, "Def_Cat_Food");
    std::map<std::pair<int, int>, int> perCategoryAndBand;
    // Age band to number of things: a record with PhotoAge 4 must have three AudioInfos.
    const std::map<int, size_t> things = {{1, 1}, {3, 2}, {4, 3}, {5, 4}};
    for (size_t i = 5; i < db->PhotoIDs.size(); ++i) {
        const auto& p = *db->PhotoIDs[i];
        SCOPED_TRACE(p.PhotoID);
        EXPECT_NE(p.PhotoCategory, PhotoCategory::None);
        EXPECT_FALSE(p.MadebyUser);
        // Must stop the test on an unknown band, since things.at() would throw for it.
        ASSERT_TRUE(things.count(p.PhotoAge));
        EXPECT_EQ(p.AudioInfos.size(), things.at(p.PhotoAge));
        ++perCategoryAndBand[{int(p.PhotoCategory), p.PhotoAge}];
        EXPECT_TRUE(fs::exists(Data() + "/Photos/" + p.PhotoID + ".jpg"));
        EXPECT_TRUE(fs::exists(Data() + "/Photos/" + p.PhotoID + "_thumb.jpg"));
        for (auto& c : p.AudioInfos) {
            std::string wav = Data() + "/Sounds/" + c->AudioID + ".wav";
            ASSERT_TRUE(fs::exists(wav)) << c->AudioID;
            std::string bytes = ReadText(wav);
            std::string why;
            auto clip = vp::DecodeWav(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), c->AudioID, &why);
            ASSERT_TRUE(clip) << why;
            // The catalogue states each clip's length separately from the file, so it is compared
            // with the decoded clip and may differ by less than about 0.02.
            EXPECT_NEAR(c->AudioLenght, clip->length(), 0.02) << c->AudioID;
            // Positions are measured from the centre, so these limits keep each one inside a 1600
            // by 900 area.
            EXPECT_LT(std::abs(c->AudioPosition.x), 800.f);
            EXPECT_LT(std::abs(c->AudioPosition.y), 450.f);
        }
    }
    // operator[] gives 0 for a pair that never occurred, so an empty category and band is reported
    // as a count below 3. The extra parentheses keep the comma in the key from splitting the
    // macro's arguments.
    for (int category : {2, 3, 4, 5, 6, 7, 9, 10, 11})
        for (int band : {1, 3, 4, 5})
            EXPECT_GE((perCategoryAndBand[{category, band}]), 3) << "category " << category << " band " << band;
}

}  // namespace
