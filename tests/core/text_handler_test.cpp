// Reading whole library texts from files and from the built-in resources.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "core/TextHandler.h"
#include "platform/files/Paths.h"
#include "platform/log/Log.h"

namespace fs = std::filesystem;

namespace {

class TextHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A random number in the folder name keeps test runs that share the temp folder apart. The
        // resource root is saved as well, because it is shared by the whole process and has to be
        // put back afterwards.
        dir_ = fs::temp_directory_path() /
               ("vp-text-" + std::to_string(std::random_device()()));
        fs::create_directories(dir_);
        oldRoot_ = vp::BuiltinResources::Root();
        vp::Log::Clear();
    }
    void TearDown() override {
        vp::BuiltinResources::SetRoot(oldRoot_);
        fs::remove_all(dir_);
    }
    void Write(const fs::path& p, const std::string& text) {
        std::ofstream(p, std::ios::binary) << text;
    }

    fs::path dir_;
    std::string oldRoot_;
};

}  // namespace

TEST_F(TextHandlerTest, ReadsWholeFile) {
    // The explicit length keeps the text from ending at the embedded zero byte: 15 characters of
    // JSON, a newline, the zero, "tail" and the literal's own terminator make 22.
    const std::string text = std::string("{\"PhotoIDs\":[]}\n\0tail", 22);
    Write(dir_ / "Data.txt", text);
    EXPECT_EQ(TextHandler::ReadFromFile((dir_ / "Data.txt").string()), text);
}

TEST_F(TextHandlerTest, MissingFileGivesEmptyTextAndALogLine) {
    EXPECT_EQ(TextHandler::ReadFromFile((dir_ / "nope.txt").string()), "");
    EXPECT_TRUE(vp::Log::Contains("nope.txt"));
}

TEST_F(TextHandlerTest, ReadsBuiltinData) {
    vp::BuiltinResources::SetRoot(dir_.string());
    // Before Data.txt exists under the root, the result is empty text and a log line naming the
    // resource.
    EXPECT_EQ(TextHandler::ReadFromResources(), "");
    EXPECT_TRUE(vp::Log::Contains("\"Data\""));

    Write(dir_ / "Data.txt", R"({"PhotoIDs":[{"PhotoID":"Def_Cat_Family"}]})");
    EXPECT_EQ(TextHandler::ReadFromResources(), R"({"PhotoIDs":[{"PhotoID":"Def_Cat_Family"}]})");
}
