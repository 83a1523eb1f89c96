#pragma once
// A headless app in the test process: a fresh data dir, preferences, app
// state and world for every test, the real scenes, and helpers to step time,
// tap objects by name and make media files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/script/ScriptDriver.h"

class FlowFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs frames of 1/60 s for `seconds` of app time.
    void Step(float seconds);
    void Frames(int n);
    // Presses and releases on the first active object named `name`; fails the
    // test when there is none.
    void Tap(const std::string& name);
    // One script line, as the script driver runs it; fails the test on error.
    void Run(const std::string& line);
    // Loads a scene at once (as at app start, so the next tap is taken at
    // once); the service objects exist from SetUp on.
    void Load(const std::string& scene);
    bool Active(const std::string& name) const;

    // Analytics events sent since the test started.
    std::vector<std::string> Events() const;
    bool LogHas(const std::string& text) const;

    // Media under the data dir.
    void MakeJpeg(const std::string& path, int w, int h, uint32_t rgb = 0x66AA33);
    void MakeWav(const std::string& path, float seconds);
    void MakePhotoFiles(const std::string& photoId, int w = 1600, int h = 900);

    std::string tmp_;      // test root
    std::string dataDir_;
    std::string bucket_;   // catalogue bucket folder (file:// address in the settings)
    vp::ScriptDriver* driver_ = nullptr;

private:
    size_t eventBase_ = 0;
};
