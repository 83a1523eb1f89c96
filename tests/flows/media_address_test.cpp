// Media addresses are built from plain ids only, and a data dir's name is
// percent-encoded into them, so neither a hostile id nor an odd folder name
// sends a load anywhere else.
#include <filesystem>
#include <fstream>

#include "core/MediaFiles.h"
#include "core/Static_Val.h"
#include "flows/FlowFixture.h"
#include "platform/files/Paths.h"
#include "platform/engine/World.h"
#include "platform/net/FileUrl.h"
#include "player/GameController.h"

namespace fs = std::filesystem;

class MediaAddressFlow : public FlowFixture {
protected:
    void Open(const std::string& id) {
        auto p = std::make_shared<PhotoInfo>(id, PhotoCategory::User, 0, std::vector<AudioInfoPtr>{});
        Static_Val::DB = std::make_shared<DataBase>();
        Static_Val::DB->PhotoIDs.push_back(p);
        Static_Val::SelectedCategoryPhotos = std::make_shared<PhotoList>(PhotoList{p});
        Static_Val::LastImage = 0;
        Static_Val::SelectedCategory = PhotoCategory::User;
        Load("GameScene");
        Frames(3);
        ASSERT_NE(GameController::Instance(), nullptr);
    }
    int ShownWidth() const {
        auto* zone = GameController::Instance()->PhotoZone;
        return zone && zone->texture ? zone->texture->width() : 0;
    }
};

// "%41" in a folder name used to be decoded to "A", so the pictures came
// from another folder.
TEST_F(MediaAddressFlow, ADataDirNamedWithPercentSignsLoadsItsOwnPictures) {
    const std::string odd = tmp_ + "/data%41";
    MakeJpeg(tmp_ + "/dataA/Photos/PI1.jpg", 320, 180);
    MakeJpeg(odd + "/Photos/PI1.jpg", 640, 360);
    vp::Paths::SetDataDir(odd);
    EXPECT_EQ(MediaFiles::PhotoUrl("PI1"), vp::FileUrlFromPath(odd + "/Photos/PI1.jpg"));
    EXPECT_EQ(vp::FileUrlToPath(MediaFiles::PhotoUrl("PI1")), odd + "/Photos/PI1.jpg");
    Open("PI1");
    EXPECT_EQ(ShownWidth(), 640);
}

// An id that climbs out of the data dir (a record made in memory, past the
// library reader that refuses it) gets no address at all.
TEST_F(MediaAddressFlow, IdsThatAreNotPlainNamesGetNoAddress) {
    MakeJpeg(tmp_ + "/x.jpg", 320, 180);
    for (const char* id : {"../../x", "..%2f..%2fx", "%2e%2e%2fx", "a/../../x", ""}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(MediaFiles::PhotoUrl(id), "");
        EXPECT_EQ(MediaFiles::ThumbUrl(id), "");
        EXPECT_EQ(MediaFiles::ClipUrl(id), "");
    }
    Open("../x");
    EXPECT_NE(ShownWidth(), 320);  // the friendly placeholder, never the outside file
    EXPECT_TRUE(LogHas("Refused a media address"));
}

// A failed picture says why, not only where.
TEST_F(MediaAddressFlow, APictureFailureLogsItsReason) {
    fs::create_directories(dataDir_ + "/Photos");
    std::ofstream(dataDir_ + "/Photos/PI2.jpg", std::ios::binary) << "\xFF\xD8\xFF not really a JPEG";
    Open("PI2");
    const std::string url = MediaFiles::PhotoUrl("PI2");
    EXPECT_TRUE(LogHas("Failed to load texture url:" + url + " (Cannot decode picture"));
    vp::World::Get().Clear();
    Open("PI3");
    EXPECT_TRUE(LogHas("Failed to load texture url:" + MediaFiles::PhotoUrl("PI3") + " (")) << "missing file";
    EXPECT_FALSE(LogHas("Failed to load texture url:" + MediaFiles::PhotoUrl("PI3") + " ()"));
}

// The player decodes a large photo at about the size of its photo box.
TEST_F(MediaAddressFlow, ALargePhotoIsDecodedAtAboutTheSizeItIsShown) {
    MakeJpeg(dataDir_ + "/Photos/PI4.jpg", 4000, 3000);
    Open("PI4");
    auto* zone = GameController::Instance()->PhotoZone;
    ASSERT_TRUE(zone && zone->texture);
    EXPECT_EQ(zone->texture->width(), 1500) << "3/8, the smallest eighth that fills the 1600 x 900 box";
    EXPECT_EQ(zone->texture->height(), 1125);
    EXPECT_NEAR(zone->gameObject()->size.x, 1200.f, 0.01f);
    EXPECT_NEAR(zone->gameObject()->size.y, 900.f, 0.01f);
}
