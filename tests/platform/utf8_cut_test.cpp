// Log text is cut between characters, never inside one.
#include "platform/log/Utf8Cut.h"

#include <gtest/gtest.h>

namespace {

// Runs two helpers over tables of exact bytes: one cuts text to a byte limit, the other removes
// the pieces that an earlier cut left at the start, middle or end.
TEST(Utf8Cut, APrefixNeverEndsInsideACharacter) {
    // "a", then é (2 bytes), € (3 bytes), 😀 (4 bytes).
    const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
    // The characters end at bytes 1, 3, 6 and 10, so a limit of 5 falls inside the euro sign and
    // steps back to 3.
    const struct {
        size_t max;
        std::string want;
    } cases[] = {
        {0, ""},
        {1, "a"},
        {2, "a"},
        {3, "a\xC3\xA9"},
        {4, "a\xC3\xA9"},
        {5, "a\xC3\xA9"},
        {6, "a\xC3\xA9\xE2\x82\xAC"},
        {9, "a\xC3\xA9\xE2\x82\xAC"},
        {10, text},
        {200, text},
    };
    for (auto& c : cases) EXPECT_EQ(vp::Utf8Prefix(text, c.max), c.want) << "at most " << c.max;
}

TEST(Utf8Cut, PiecesOfCutCharactersAreDropped) {
    // Lead bytes without their full tail and stray continuation bytes both go; whole characters
    // stay.
    const struct {
        std::string text, want;
    } cases[] = {
        {"last read: 'tr\xC3'", "last read: 'tr'"},
        {"n\xE2\x82' and more", "n' and more"},
        {"f\xF0\x9F\x98'", "f'"},
        {"\x82\xAC tail of a cut euro", " tail of a cut euro"},
        {"whole: \xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "whole: \xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"plain ascii", "plain ascii"},
        {"\xC3", ""},
    };
    for (auto& c : cases) EXPECT_EQ(vp::WithoutCutCharacters(c.text), c.want) << c.text;
}

}  // namespace
