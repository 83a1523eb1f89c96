// A first start on a full disk: the preferences live in memory, and the
// parent is told once, in the family's language, that nothing can be kept.
#include <gtest/gtest.h>

#include "flows/FlowFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/full_disk_vfs.h"
#include "platform/i18n/Localization.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Text.h"
#include "shell/MainMenuPanels.h"

namespace {

class StorageNoticeFlow : public FlowFixture {
protected:
    void TearDown() override {
        vp::Localization::SetLanguage("");
        FlowFixture::TearDown();
    }
    std::string NoticeTitle() {
        vp::GameObject* notice = vp::GameObject::Find("StorageNotice");
        vp::GameObject* title = notice ? notice->FindChild("Title") : nullptr;
        auto* text = title ? title->GetComponent<vp::Text>() : nullptr;
        return text ? text->text : std::string();
    }
};

TEST_F(StorageNoticeFlow, AFirstStartOnAFullDiskSaysOnceThatNothingCanBeKept) {
    vp::testing::FullDisk::Install();
    vp::Prefs::Close();
    {
        vp::testing::FullDisk::Scope full;
        EXPECT_FALSE(vp::Prefs::Open(dataDir_ + "/first.db"));
    }
    EXPECT_FALSE(vp::Prefs::IsPersistent());
    EXPECT_TRUE(vp::Prefs::SetInt("Sound", 1)) << "kept in memory for the run";
    const struct {
        const char* lang;
        const char* title;
    } cases[] = {{"en", "Nothing can be kept"}, {"de", "Nichts kann bleiben"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        vp::Localization::SetLanguage(c.lang);
        shell::ResetStorageNoticeForTest();
        Load("MainMenu");
        Step(0.5f);
        ASSERT_TRUE(Active("StorageNotice"));
        EXPECT_EQ(NoticeTitle(), c.title);
        Tap("StorageNoticeOk");
        Step(0.3f);
        EXPECT_FALSE(Active("StorageNotice"));
        // Once a run: the next main menu says nothing.
        Load("MainMenu");
        Step(0.5f);
        EXPECT_FALSE(Active("StorageNotice"));
    }
}

// A store that works says nothing.
TEST_F(StorageNoticeFlow, AWorkingStoreShowsNoNotice) {
    shell::ResetStorageNoticeForTest();
    Load("MainMenu");
    Step(0.5f);
    EXPECT_FALSE(Active("StorageNotice"));
}

}  // namespace
