// The library records and their JSON text: exact output, round trips and
// the lenient reading rules.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "core/DataBase.h"
#include "core/Ids.h"
#include "core/JsonText.h"

namespace {

// Builds new shared records on every call, so a test may change the result without touching
// another test's photo. Neither clip is given a length, yet both come out at 1.5, because the
// constructor taking an id and a position sets it; the expected JSON below relies on that.
PhotoInfoPtr FamilyPhoto() {
    return std::make_shared<PhotoInfo>(
        "Def_Cat_Family", PhotoCategory::None, 0,
        std::vector<AudioInfoPtr>{std::make_shared<AudioInfo>("Brother_EN", Vector2{128, -176}),
                                  std::make_shared<AudioInfo>("Mother_EN", Vector2{350, 50})});
}

// Dereferences the records and clips without a null check, so neither library may hold null slots.
// The size checks are ASSERTs because the loops index both lists with one counter; an ASSERT
// leaves only this function, and the calling test runs on. Sounds are not compared, since the text
// does not carry them.
void ExpectSameLibrary(const DataBase& a, const DataBase& b) {
    ASSERT_EQ(a.PhotoIDs.size(), b.PhotoIDs.size());
    for (size_t i = 0; i < a.PhotoIDs.size(); ++i) {
        SCOPED_TRACE("photo " + std::to_string(i));
        const PhotoInfo& p = *a.PhotoIDs[i];
        const PhotoInfo& q = *b.PhotoIDs[i];
        EXPECT_EQ(p.PhotoID, q.PhotoID);
        EXPECT_EQ(p.PhotoCategory, q.PhotoCategory);
        EXPECT_EQ(p.MadebyUser, q.MadebyUser);
        EXPECT_EQ(p.PhotoAge, q.PhotoAge);
        ASSERT_EQ(p.AudioInfos.size(), q.AudioInfos.size());
        for (size_t k = 0; k < p.AudioInfos.size(); ++k) {
            SCOPED_TRACE("clip " + std::to_string(k));
            EXPECT_EQ(p.AudioInfos[k]->AudioID, q.AudioInfos[k]->AudioID);
            // Lengths are compared as raw bits, which is stricter than ==: 0.0 and -0.0 are equal
            // as floats but differ here, so a lost sign shows up as a failure.
            EXPECT_EQ(std::bit_cast<uint32_t>(p.AudioInfos[k]->AudioLenght),
                      std::bit_cast<uint32_t>(q.AudioInfos[k]->AudioLenght));
            EXPECT_EQ(p.AudioInfos[k]->AudioPosition, q.AudioInfos[k]->AudioPosition);
        }
    }
}

// Meant for texts that should be accepted. A refusal is recorded as a failure together with the
// reader's reason, and an empty library is handed back so the calling test never dereferences an
// empty optional. A plain EXPECT is needed because ASSERT cannot be used in a function that
// returns a value.
DataBase Read(std::string_view text) {
    std::string error;
    auto db = DataBase::FromJson(text, &error);
    EXPECT_TRUE(db) << error << "\n  in: " << text;
    return db ? std::move(*db) : DataBase();
}

// AppendJsonFloat adds to the end of a string, so starting from an empty one leaves just the
// number's text.
std::string FloatText(float f) {
    std::string s;
    AppendJsonFloat(s, f);
    return s;
}

std::string StringText(std::string_view v) {
    std::string s;
    AppendJsonString(s, v);
    return s;
}

}  // namespace

TEST(LibraryJson, WritesTheBuiltinExampleByteForByte) {
    DataBase db;
    db.PhotoIDs.push_back(FamilyPhoto());
    // A whole-string comparison fixes the key order, the absence of blanks, and the number forms:
    // a float with a whole value keeps its fraction (128.0), while the category and age are
    // written as bare integers.
    EXPECT_EQ(db.ToJson(),
              R"({"PhotoIDs":[{"PhotoID":"Def_Cat_Family","PhotoCategory":0,"MadebyUser":false,)"
              R"("PhotoAge":0,"AudioInfos":[{"AudioID":"Brother_EN","AudioLenght":1.5,)"
              R"("AudioPosition":{"x":128.0,"y":-176.0}},{"AudioID":"Mother_EN",)"
              R"("AudioLenght":1.5,"AudioPosition":{"x":350.0,"y":50.0}}]}]})");
}

TEST(LibraryJson, PhotoObjectIsTheSameTextAsInsideTheLibrary) {
    auto photo = FamilyPhoto();
    photo->MadebyUser = true;
    photo->PhotoCategory = PhotoCategory::User;
    DataBase db;
    db.PhotoIDs = {photo};
    // Wrapping the photo's own text in the list's brackets must give the library text exactly, so
    // both ways of writing have to share one form. The user flag and category are changed first so
    // that values other than the example's defaults are covered too.
    EXPECT_EQ(db.ToJson(), R"({"PhotoIDs":[)" + photo->ToJson() + "]}");
    EXPECT_EQ(photo->AudioInfos[0]->ToJson(),
              R"({"AudioID":"Brother_EN","AudioLenght":1.5,"AudioPosition":{"x":128.0,"y":-176.0}})");
}

TEST(LibraryJson, RoundTripKeepsRecordsOrderAndLeavesSoundsOut) {
    DataBase db;
    db.PhotoIDs.push_back(FamilyPhoto());
    // The default constructor supplies an id starting with "PI". This record has to survive the
    // reading below, so that id must pass as a plain name.
    auto own = std::make_shared<PhotoInfo>();
    own->MadebyUser = true;
    // The samples are all 0.25 so that a search for that text can tell whether sound data leaked
    // into the JSON; no other number in this library contains it.
    auto clip = std::make_shared<AudioInfo>(std::make_shared<vp::AudioClip>(
        "AU1", 44100, 1, std::vector<float>(441, 0.25f)));
    clip->AudioID = "AU133500000000000001";
    // Replaces whatever the sound-based constructor put there with a value that needs eight
    // digits, so the round trip also tests the precision of the text.
    clip->AudioLenght = 2.3456789f;
    clip->AudioPosition = {-959.99f, 539.5f};
    own->AudioInfos.push_back(clip);
    db.PhotoIDs.push_back(own);
    // Quotes, a backslash, blanks and non-ASCII letters have to be escaped or carried through
    // correctly by the writer, but they make the id unfit for reading, so this record is one of
    // the two that do not come back.
    db.PhotoIDs.push_back(std::make_shared<PhotoInfo>("Sample \"quoted\" \\ Zoë 猫",
                                                      PhotoCategory::Hygiene, 5,
                                                      std::vector<AudioInfoPtr>{}));
    // Category 42 has no name and the age is negative; the writer takes both as plain numbers. The
    // control characters in the id are what get this record refused when it is read.
    db.PhotoIDs.push_back(std::make_shared<PhotoInfo>("odd\n\t\x01", PhotoCategory(42), -3,
                                                      std::vector<AudioInfoPtr>{}));

    const std::string text = db.ToJson();
    EXPECT_EQ(text.find("0.25"), std::string::npos) << "sound data must not be written";
    // The text is plain JSON to other readers too, odd ids and all.
    EXPECT_EQ(nlohmann::json::parse(text)["PhotoIDs"][2]["PhotoID"], "Sample \"quoted\" \\ Zoë 猫");
    EXPECT_EQ(nlohmann::json::parse(text)["PhotoIDs"][3]["PhotoID"], "odd\n\t\x01");
    // Reading refuses ids that are not plain names; the rest come back whole.
    LibraryReadReport report;
    auto back = DataBase::FromJson(text, nullptr, &report);
    ASSERT_TRUE(back);
    // One line for each refused id, at positions 2 and 3 of the list. The original is then cut to
    // its first two records, because those are what the reader is expected to return, in the same
    // order.
    EXPECT_EQ(report.problems.size(), 2u);
    db.PhotoIDs.resize(2);
    ExpectSameLibrary(db, *back);
    EXPECT_EQ(back->PhotoIDs[1]->AudioInfos[0]->GetAudio(), nullptr);
    // Writing the library that was read must reproduce the text, so repeated saving and loading
    // does not drift.
    EXPECT_EQ(back->ToJson(), db.ToJson());
}

// The text is the shortest one that names the same float. 2.3456789f is written 2.3456788 because
// both spellings round to the same bits, and denorm_min needs only one digit, 1e-45. A result with
// neither fraction nor exponent gets ".0" added, so 128 becomes 128.0 while 1e+10 stays as it is.
// JSON has no NaN or infinity, so these are written as 0.0.
TEST(LibraryJson, FloatForms) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {0.1f, "0.1"},
        {128.f, "128.0"},
        {1.5f, "1.5"},
        {-176.f, "-176.0"},
        {0.f, "0.0"},
        {-0.f, "-0.0"},
        {2.3456789f, "2.3456788"},
        {16777216.f, "16777216.0"},
        {1e10f, "1e+10"},
        {1e-7f, "1e-07"},
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
        {std::numeric_limits<float>::quiet_NaN(), "0.0"},
        {std::numeric_limits<float>::infinity(), "0.0"},
    };
    for (const auto& c : cases) EXPECT_EQ(FloatText(c.value), c.text) << c.value;
}

// The own formatting must give what the desktop's std::to_chars gives, so
// libraries written by either build read the same: edges, then random bits.
TEST(LibraryJson, ShortestFloatIsToCharsText) {
    // Many of these lie near the point where plain and exponent notation swap, the shorter one
    // being chosen. 123456790528 takes 12 characters in plain form and 13 as 1.2345679e+11, so it
    // is written plainly, with its exact integer digits rather than zeros after the shortest
    // eight.
    std::vector<float> values = {1.f,          0.5f,     123456790528.f, 1e11f, 1e12f,   3e7f,   16777216.f,
                                 1.5e9f,       1e8f,     1e-5f,          1e-4f, 1234567.f, 12345678.f, 123456789.f,
                                 -0.000123f,   65536.f,  0.3f,           2.f / 3.f, 1e38f, -1e-38f};
    // Runs from 1 to 2^127 and stops when doubling overflows to infinity, adding 256 values.
    // Powers of two are a special case for shortest output: the gap to the float below is half the
    // gap to the one above, so the range that rounds to them is lopsided.
    for (float p = 1.f; std::isfinite(p); p *= 2.f) {
        values.push_back(p);
        values.push_back(std::nextafter(p, 0.f));
    }
    std::mt19937 rng(777);
    while (values.size() < 100000) {
        // Random bits rather than random values spread the samples over all exponents, tiny
        // denormals included. Patterns that are NaN or infinite are thrown away, and the fixed
        // seed keeps any failure repeatable.
        const float f = std::bit_cast<float>(uint32_t(rng()));
        if (std::isfinite(f)) values.push_back(f);
    }
    int wrong = 0;
    for (float v : values) {
        char want[64], got[64];
        const auto res = std::to_chars(want, want + sizeof want, v);
        const size_t len = ShortestFloat(v, got);
        // The order of the && matters: wrong is raised only for a real mismatch, and only the
        // first ten are printed. The rest are still counted, so a broadly broken formatter gives a
        // short log and a true total at the end.
        if (std::string_view(want, size_t(res.ptr - want)) != std::string_view(got, len) && ++wrong <= 10)
            ADD_FAILURE() << std::string_view(want, size_t(res.ptr - want)) << " written as " << got;
    }
    EXPECT_EQ(wrong, 0);
}

// The whole token must be used up, so "1.5x" is refused instead of giving 1.5. A number too large
// for a float, such as 1e50, is a failure too and not infinity. On failure only the return value
// is checked, so callers should not rely on what the output then holds.
TEST(LibraryJson, ParseFloatTakesJsonNumbersOnly) {
    const struct {
        const char* token;
        bool ok;
        float value;
    } cases[] = {
        {"0.1", true, 0.1f}, {"-176", true, -176.f}, {"1e-07", true, 1e-7f}, {"3.4028235e+38", true, 3.4028235e38f},
        {"1e50", false, 0.f}, {"", false, 0.f},     {"1.5x", false, 0.f},
    };
    for (const auto& c : cases) {
        float f = 0.f;
        EXPECT_EQ(ParseFloat(c.token, f), c.ok) << c.token;
        if (c.ok) {
            EXPECT_EQ(f, c.value) << c.token;
        }
    }
}

// Every written float must read back to the very same bits; a reader that
// goes through double could round twice and land one step off.
TEST(LibraryJson, FloatsReadBackBitExact) {
    std::mt19937 rng(12345);
    std::vector<float> values = {0.1f, 1.5f, 128.f, -176.f, 1e-45f, 3.4028235e38f, 8.589973e9f,
                                 7.038531e-26f};
    while (values.size() < 60000) {
        const float f = std::bit_cast<float>(uint32_t(rng()));
        if (std::isfinite(f)) values.push_back(f);
    }
    auto photo = std::make_shared<PhotoInfo>("P", PhotoCategory::Animals, 1,
                                             std::vector<AudioInfoPtr>{});
    // Each clip takes three values: one length and two coordinates. The list holds exactly 60000,
    // so this makes 20000 clips and leaves no value over. The condition on i + 2 keeps the last
    // group inside the list.
    for (size_t i = 0; i + 2 < values.size(); i += 3) {
        auto clip = std::make_shared<AudioInfo>();
        // The id has to be a plain name or the reader would leave the clip out; using the index
        // (c0, c3, c6) also keeps the ids distinct.
        clip->AudioID = "c" + std::to_string(i);
        clip->AudioLenght = values[i];
        clip->AudioPosition = {values[i + 1], values[i + 2]};
        photo->AudioInfos.push_back(clip);
    }
    DataBase db;
    db.PhotoIDs = {photo};
    ExpectSameLibrary(db, Read(db.ToJson()));
}

TEST(LibraryJson, StringEscapes) {
    const struct {
        // A std::string, not a char pointer, because one case holds a zero byte and is built with
        // an explicit length of 3; a C string would end before it.
        std::string value;
        std::string text;
    } cases[] = {
        {"plain_ID-1", R"("plain_ID-1")"},
        {"", R"("")"},
        {"say \"hi\"", R"("say \"hi\"")"},
        {"back\\slash/", R"("back\\slash/")"},
        {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
        {std::string("\x01\x1f\0", 3), R"("\u0001\u001f\u0000")"},
        {"Zoë 猫 😀", "\"Zoë 猫 😀\""},
        {"bad\xff" "byte", "\"bad\xEF\xBF\xBD" "byte\""},
        {"cut \xE7\x8C", "\"cut \xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"surrogate \xED\xA0\x80", "\"surrogate \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
    };
    for (const auto& c : cases) {
        const std::string text = StringText(c.value);
        EXPECT_EQ(text, c.text);
        // Whatever went in, what comes out is valid JSON.
        EXPECT_NO_THROW(nlohmann::json::parse(text)) << text;
    }
}

// The list has three entries but two are expected: the bare {} has no id, and that alone gets a
// photo dropped. Other missing keys cost nothing but their own value.
TEST(LibraryJson, MissingKeysReadAsDefaults) {
    DataBase db = Read(R"({"PhotoIDs":[{"PhotoID":"A"},{"PhotoID":"B","AudioInfos":[{"AudioID":"c"}]},{}]})");
    ASSERT_EQ(db.PhotoIDs.size(), 2u) << "a photo without an id has no files and is left out";
    const PhotoInfo& a = *db.PhotoIDs[0];
    EXPECT_EQ(a.PhotoID, "A");
    EXPECT_EQ(a.PhotoCategory, PhotoCategory::None);
    EXPECT_FALSE(a.MadebyUser);
    EXPECT_EQ(a.PhotoAge, 0);
    EXPECT_TRUE(a.AudioInfos.empty());
    ASSERT_EQ(db.PhotoIDs[1]->AudioInfos.size(), 1u);
    const AudioInfo& clip = *db.PhotoIDs[1]->AudioInfos[0];
    EXPECT_EQ(clip.AudioID, "c");
    // A missing length reads as 0, not as the 1.5 that the constructor with an id and a position
    // gives.
    EXPECT_EQ(clip.AudioLenght, 0.f);
    EXPECT_EQ(clip.AudioPosition, (Vector2{0, 0}));

    // An object with no list at all still counts as a library, just an empty one. Text whose top
    // level is not an object is refused instead.
    EXPECT_TRUE(Read("{}").PhotoIDs.empty());
}

TEST(LibraryJson, UnknownKeysAndKeyOrderDoNotMatter) {
    // Keys the records lack, even ones holding record-like values, are
    // skipped whole; only the known keys at their own level are read.
    DataBase db = Read(R"({"Version":3,"Extra":{"PhotoIDs":[{"PhotoID":"Ghost"}]},
        "PhotoIDs":[{"AudioInfos":[{"AudioPosition":{"z":9,"y":2.5,"x":-1},"Note":[1,{"AudioID":"no"}],
                                    "AudioLenght":3,"AudioID":"c1"}],
                     "Bonus":{"AudioInfos":[{}]},"PhotoAge":4,"MadebyUser":true,
                     "PhotoCategory":2,"PhotoID":"S1"}],
        "Tail":null})");
    // A search for the key at any depth would have found "Ghost" under "Extra" as well. The same
    // goes for "Bonus", which comes after the real clip list and would replace or extend it if its
    // contents were looked at.
    ASSERT_EQ(db.PhotoIDs.size(), 1u);
    const PhotoInfo& p = *db.PhotoIDs[0];
    EXPECT_EQ(p.PhotoID, "S1");
    EXPECT_EQ(p.PhotoCategory, PhotoCategory::Animals);
    EXPECT_TRUE(p.MadebyUser);
    EXPECT_EQ(p.PhotoAge, 4);
    ASSERT_EQ(p.AudioInfos.size(), 1u);
    EXPECT_EQ(p.AudioInfos[0]->AudioID, "c1");
    EXPECT_EQ(p.AudioInfos[0]->AudioLenght, 3.f);
    EXPECT_EQ(p.AudioInfos[0]->AudioPosition, (Vector2{-1.f, 2.5f}));
}

// What counts is the value, not the spelling. The integer fields accept 9.0 and 3E0 as 9 and 3,
// and the float fields accept a bare 2. An upper-case exponent works too: -0.5E1 is -5.
TEST(LibraryJson, NumbersWithOrWithoutFraction) {
    DataBase db = Read(R"({"PhotoIDs":[{"PhotoID":"N","PhotoCategory":9.0,"PhotoAge":3E0,"AudioInfos":[
        {"AudioID":"a","AudioLenght":2,"AudioPosition":{"x":1e2,"y":-0.5E1}},
        {"AudioID":"b","AudioLenght":1.25,"AudioPosition":{"x":-300,"y":75.0}}]}]})");
    ASSERT_EQ(db.PhotoIDs.size(), 1u);
    const PhotoInfo& p = *db.PhotoIDs[0];
    EXPECT_EQ(p.PhotoCategory, PhotoCategory::Transport);
    EXPECT_EQ(p.PhotoAge, 3);
    ASSERT_EQ(p.AudioInfos.size(), 2u);
    EXPECT_EQ(p.AudioInfos[0]->AudioLenght, 2.f);
    EXPECT_EQ(p.AudioInfos[0]->AudioPosition, (Vector2{100.f, -5.f}));
    EXPECT_EQ(p.AudioInfos[1]->AudioLenght, 1.25f);
    EXPECT_EQ(p.AudioInfos[1]->AudioPosition, (Vector2{-300.f, 75.f}));
}

// A value of the wrong type costs only its own field. The number 1 is not taken for true, nor the
// string "1" for a number. Out-of-range numbers also give the default and are not clamped: an age
// of 1e20 reads as 0, as does a length of 1e60, which fits a double but not a float.
TEST(LibraryJson, WrongTypedValuesReadAsDefaults) {
    DataBase db = Read(R"({"PhotoIDs":[
        {"PhotoID":"a","PhotoCategory":"Food","MadebyUser":1,"PhotoAge":"x","AudioInfos":{"a":1}},
        {"PhotoID":"big","PhotoAge":1e20,"PhotoCategory":4294967296,"AudioInfos":[
            {"AudioID":"w","AudioLenght":"long","AudioPosition":[1,2]},
            {"AudioID":"c","AudioLenght":1e60,"AudioPosition":{"x":"1","y":true}}]},
        null, 7, "text", [1,2], {"PhotoID":5}
    ]})");
    // Seven entries go in and two come out. The last one is an object, but its id is a number, so
    // it counts as having no id and goes the same way as null, 7, the string and the array.
    ASSERT_EQ(db.PhotoIDs.size(), 2u) << "non-object entries of the list are dropped";
    const PhotoInfo& a = *db.PhotoIDs[0];
    EXPECT_EQ(a.PhotoID, "a");
    EXPECT_EQ(a.PhotoCategory, PhotoCategory::None);
    EXPECT_FALSE(a.MadebyUser);
    EXPECT_EQ(a.PhotoAge, 0);
    EXPECT_TRUE(a.AudioInfos.empty());
    const PhotoInfo& b = *db.PhotoIDs[1];
    EXPECT_EQ(b.PhotoID, "big");
    EXPECT_EQ(b.PhotoAge, 0);
    EXPECT_EQ(b.PhotoCategory, PhotoCategory::None);
    ASSERT_EQ(b.AudioInfos.size(), 2u);
    EXPECT_EQ(b.AudioInfos[0]->AudioID, "w");
    EXPECT_EQ(b.AudioInfos[0]->AudioLenght, 0.f);
    EXPECT_EQ(b.AudioInfos[0]->AudioPosition, (Vector2{0, 0}));
    EXPECT_EQ(b.AudioInfos[1]->AudioID, "c");
    EXPECT_EQ(b.AudioInfos[1]->AudioLenght, 0.f);
    EXPECT_EQ(b.AudioInfos[1]->AudioPosition, (Vector2{0, 0}));

    // A list key holding something other than an array is still a successful read; Read would
    // report a failure otherwise.
    EXPECT_TRUE(Read(R"({"PhotoIDs":{"PhotoID":"A"}})").PhotoIDs.empty());
    EXPECT_TRUE(Read(R"({"PhotoIDs":"none"})").PhotoIDs.empty());
}

// Nothing here can be salvaged: either the top level is not an object, or the text is broken and
// holds no complete photo record. Broken texts with at least one whole record are accepted, as the
// lenient tests further down show.
TEST(LibraryJson, InvalidTextIsRefusedWithAReason) {
    const char* cases[] = {
        "",
        "   ",
        "{",
        "not json",
        R"({"PhotoIDs":[{"PhotoID":"A",}]})",
        R"({"PhotoIDs":[]} {"PhotoIDs":[]})",
        R"({"PhotoIDs":[{"PhotoID":"A"])",
        "[]",
        R"([{"PhotoIDs":[]}])",
        "42",
        R"("text")",
        "null",
        "true",
    };
    for (const char* text : cases) {
        std::string error;
        std::optional<DataBase> db;
        EXPECT_NO_THROW(db = DataBase::FromJson(text, &error));
        EXPECT_FALSE(db) << text;
        EXPECT_FALSE(error.empty()) << text;
        // The error pointer is optional, so a refusal must also work when there is nowhere to put
        // the reason.
        EXPECT_FALSE(DataBase::FromJson(text)) << "null error pointer: " << text;
    }
}

// Three slots with two nulls read back as one photo, and its three clip slots with one null as two
// clips. The positions of later entries therefore shift when a library with gaps is saved.
TEST(LibraryJson, NullSlotsAreNotWritten) {
    DataBase db;
    auto photo = FamilyPhoto();
    photo->AudioInfos.insert(photo->AudioInfos.begin(), nullptr);
    db.PhotoIDs = {nullptr, photo, nullptr};
    DataBase back = Read(db.ToJson());
    ASSERT_EQ(back.PhotoIDs.size(), 1u);
    EXPECT_EQ(back.PhotoIDs[0]->AudioInfos.size(), 2u);
}

TEST(PhotoRecords, Constructors) {
    PhotoInfo own;
    // With a start position of 0, rfind can match only at the very beginning, so this checks that
    // the id starts with "PI".
    EXPECT_EQ(own.PhotoID.rfind("PI", 0), 0u);
    EXPECT_EQ(own.PhotoCategory, PhotoCategory::User);
    EXPECT_FALSE(own.MadebyUser);
    EXPECT_EQ(own.PhotoAge, 0);
    EXPECT_TRUE(own.AudioInfos.empty());
    EXPECT_FALSE(own.IsBuiltin());

    auto clip = std::make_shared<AudioInfo>("Cat_EN", Vector2{-180, -160});
    PhotoInfo pets("Def_Cat_Pets", PhotoCategory::None, 0, {clip});
    // MadebyUser is false both here and on the default-made photo above, yet only this one counts
    // as built in, so that flag is not what decides it.
    EXPECT_TRUE(pets.IsBuiltin());
    EXPECT_FALSE(pets.MadebyUser);
    ASSERT_EQ(pets.AudioInfos.size(), 1u);
    EXPECT_EQ(pets.AudioInfos[0], clip) << "the given clip records are appended, not copied";
    EXPECT_EQ(clip->AudioLenght, 1.5f);

    AudioInfo empty;
    EXPECT_EQ(empty.AudioID, "");
    EXPECT_EQ(empty.AudioLenght, 0.f);
    auto sound = std::make_shared<vp::AudioClip>("s", 8000, 1, std::vector<float>(8000));
    AudioInfo recorded(sound);
    EXPECT_EQ(recorded.GetAudio(), sound);
    recorded.SetAudio(nullptr);
    EXPECT_EQ(recorded.GetAudio(), nullptr);
}

TEST(PhotoRecords, CategoryNumbersAndNames) {
    const char* names[] = {"None", "User",   "Animals",   "Toys",   "Clothes", "Food",
                           "Colors", "Body", "Error", "Transport", "Nature", "Hygiene"};
    // The position in the table is the number stored in the JSON. Renumbering a category would
    // change the meaning of libraries already saved. Any number without a name, such as 42, must
    // still give a printable text.
    for (int32_t v = 0; v < 12; ++v) EXPECT_STREQ(PhotoCategoryName(PhotoCategory(v)), names[v]);
    EXPECT_EQ(int32_t(PhotoCategory::Transport), 9);
    EXPECT_STREQ(PhotoCategoryName(PhotoCategory(42)), "Unknown");
}

namespace {

std::vector<std::string> Ids(const DataBase& db) {
    std::vector<std::string> ids;
    for (auto& p : db.PhotoIDs) ids.push_back(p->PhotoID);
    return ids;
}

// Pastes the id and the extra text in without escaping, which lets the tests plant broken bytes.
// The extra text goes after the clip list, so it must bring its own leading comma. The clip's id
// is built from the photo's, so a damaged id spoils both.
std::string Photo(const std::string& id, const std::string& extra = "") {
    return R"({"PhotoID":")" + id + R"(","PhotoCategory":1,"MadebyUser":true,"PhotoAge":0,"AudioInfos":[)" +
           R"({"AudioID":"AU)" + id + R"(","AudioLenght":1.5,"AudioPosition":{"x":1.0,"y":2.0}}])" + extra + "}";
}

}  // namespace

// One damaged record, byte or cut costs only what it touches: the rest of the
// library is read, and each loss is reported for the log.
TEST(LibraryJsonLenient, DamageCostsOnlyTheRecordsItTouches) {
    const std::string a = Photo("PIa"), b = Photo("PIb"), c = Photo("PIc");
    const struct {
        const char* name;
        std::string text;
        std::vector<std::string> want;
        // Record numbers in these lines count from 1: the cut in the third record is reported as
        // "photo record 3". The at field of the report's records counts from 0 instead.
        const char* problem;  // part of a reported line
    } cases[] = {
        {"a stray byte in a value the records lack", "{\"PhotoIDs\":[" + a + "," + Photo("PIb", ",\"Note\":\"caf\xE9\"") + "]}",
         {"PIa", "PIb"}, "not UTF-8 were replaced"},
        {"a stray byte in an id", "{\"PhotoIDs\":[" + a + "," + Photo("PI\xFF" "b") + "," + c + "]}",
         {"PIa", "PIc"}, "not a plain name"},
        {"a text cut off inside a record", "{\"PhotoIDs\":[" + a + "," + b + "," + c.substr(0, 40),
         {"PIa", "PIb"}, "ends inside photo record 3"},
        {"a text cut off between records", "{\"PhotoIDs\":[" + a + "," + b + ",", {"PIa", "PIb"}, "not valid JSON"},
        {"a broken record in the middle", "{\"PhotoIDs\":[" + a + R"(,{"PhotoID":"PIx",},)" + c + "]}",
         {"PIa", "PIc"}, "photo record 2 cannot be read"},
        {"garbage between records", "{\"PhotoIDs\":[" + a + ", 12 oops, " + c + "]}", {"PIa", "PIc"},
         "not valid JSON"},
        {"keys before the list", "{\"Version\":[1,{\"x\":\"]\"}],\"PhotoIDs\":[" + a + "," + b.substr(0, 30),
         {"PIa"}, "ends inside"},
    };
    // Inside the loop c is the case at hand and hides the record text c declared above.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LibraryReadReport report;
        std::string error;
        auto db = DataBase::FromJson(c.text, &error, &report);
        ASSERT_TRUE(db) << error;
        EXPECT_EQ(Ids(*db), c.want);
        ASSERT_TRUE(report.damaged());
        bool found = false;
        for (auto& line : report.problems) found = found || line.find(c.problem) != std::string::npos;
        EXPECT_TRUE(found) << "no line with: " << c.problem;
        // Each kept record is whole: its clip came along.
        for (auto& p : db->PhotoIDs) EXPECT_EQ(p->AudioInfos.size(), 1u);
    }
    // An intact text reports nothing.
    LibraryReadReport clean;
    ASSERT_TRUE(DataBase::FromJson("{\"PhotoIDs\":[" + a + "]}", nullptr, &clean));
    EXPECT_FALSE(clean.damaged());
    EXPECT_FALSE(clean.noPhotoList);
    LibraryReadReport shape;
    // A readable object without the expected key succeeds with no photos, so noPhotoList is how a
    // caller tells a file of another shape from a library that is really empty.
    ASSERT_TRUE(DataBase::FromJson(R"({"photos":[{"PhotoID":"A"}]})", nullptr, &shape));
    EXPECT_TRUE(shape.noPhotoList);
}

// A number that is not finite is no JSON; it reads as its field's default
// with a line, and the record says it did not read whole (so a caller with a
// better copy can use that).
TEST(LibraryJsonLenient, NonFiniteNumbersReadAsTheirDefaults) {
    const struct {
        const char* name;
        std::string from, to;
    } cases[] = {
        {"NaN length", "\"AudioLenght\":1.5", "\"AudioLenght\":NaN"},
        {"1e400 length", "\"AudioLenght\":1.5", "\"AudioLenght\":1e400"},
        {"-Infinity x", "\"x\":1.0", "\"x\":-Infinity"},
        {"nan y", "\"y\":2.0", "\"y\":nan"},
        {"1e400 age", "\"PhotoAge\":0", "\"PhotoAge\":1e400"},
        {"-1e999 category", "\"PhotoCategory\":1", "\"PhotoCategory\":-1e999"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The damage goes into the middle of three records, so the neighbours on both sides show
        // that it did not spread.
        std::string b = Photo("PIb");
        const size_t at = b.find(c.from);
        ASSERT_NE(at, std::string::npos);
        b.replace(at, c.from.size(), c.to);
        LibraryReadReport report;
        std::string error;
        auto db = DataBase::FromJson("{\"PhotoIDs\":[" + Photo("PIa") + "," + b + "," + Photo("PIc") + "]}", &error,
                                     &report);
        ASSERT_TRUE(db) << error;
        EXPECT_EQ(Ids(*db), (std::vector<std::string>{"PIa", "PIb", "PIc"}));
        bool found = false;
        for (auto& line : report.problems) found = found || line.find("not finite") != std::string::npos;
        EXPECT_TRUE(found);
        ASSERT_EQ(report.records.size(), 1u);
        EXPECT_EQ(report.records[0].at, 1u);
        EXPECT_EQ(report.records[0].id, "PIb");
        // The record stays in the library with a default in place of the bad number. Being listed
        // here with leftOut false is what sets it apart from a record that was dropped.
        EXPECT_FALSE(report.records[0].leftOut);
        const PhotoInfo& p = *db->PhotoIDs[1];
        ASSERT_EQ(p.AudioInfos.size(), 1u);
        const AudioInfo& clip = *p.AudioInfos[0];
        for (float v : {clip.AudioLenght, clip.AudioPosition.x, clip.AudioPosition.y}) EXPECT_TRUE(std::isfinite(v));
        // The default where the damage was, the written value elsewhere.
        EXPECT_EQ(clip.AudioLenght, c.to.find("AudioLenght") != std::string::npos ? 0.f : 1.5f);
        EXPECT_EQ(clip.AudioPosition.x, c.to.find("\"x\"") != std::string::npos ? 0.f : 1.f);
        // Strings that spell such words are left alone.
        EXPECT_EQ(db->PhotoIDs[0]->AudioInfos[0]->AudioID, "AUPIa");
    }
    // A record that does not read is reported left out, with its id as written.
    LibraryReadReport report;
    ASSERT_TRUE(DataBase::FromJson("{\"PhotoIDs\":[" + Photo("PIa") + R"(,{"PhotoID":"PIx",#},)" + Photo("PIc") + "]}",
                                   nullptr, &report));
    ASSERT_EQ(report.records.size(), 1u);
    EXPECT_EQ(report.records[0].at, 1u);
    // The id is recovered even though the record around it cannot be parsed, so a caller can still
    // tell which photo was lost.
    EXPECT_EQ(report.records[0].id, "PIx");
    EXPECT_TRUE(report.records[0].leftOut);
}

// Ids become file names, so only plain names are read; a photo or clip with
// any other id is left out wherever the text comes from.
TEST(LibraryJsonLenient, IdsThatAreNotPlainNamesAreRefused) {
    // Covers path parts, percent-encoded ones, dots, blanks, control characters and the empty id.
    // Valid non-ASCII letters are refused as well, and so is U+FFFD, the mark that replaces broken
    // bytes, so a repaired id cannot pass for a real one.
    const char* bad[] = {"../../x", "%2e%2e%2f", "a/b", "a\\b", "a.b", "..", "", " a", "a\nb", "\xC3\xA9",
                         "x\xEF\xBF\xBD"};
    for (const char* id : bad) {
        SCOPED_TRACE(id);
        std::string quoted;
        // Quoting the id properly keeps the JSON valid, so a refusal here comes from the id itself
        // and not from a syntax error.
        AppendJsonString(quoted, id);
        const std::string photoText = R"({"PhotoIDs":[{"PhotoID":)" + quoted + R"(},{"PhotoID":"ok"}]})";
        LibraryReadReport report;
        auto db = DataBase::FromJson(photoText, nullptr, &report);
        ASSERT_TRUE(db);
        EXPECT_EQ(Ids(*db), std::vector<std::string>{"ok"});
        EXPECT_TRUE(report.damaged());
        const std::string clipText =
            R"({"PhotoIDs":[{"PhotoID":"ok","AudioInfos":[{"AudioID":)" + quoted + R"(},{"AudioID":"c"}]}]})";
        db = DataBase::FromJson(clipText, nullptr, &report);
        ASSERT_TRUE(db);
        // A bad clip id costs the clip only; the photo and its other clip stay.
        ASSERT_EQ(db->PhotoIDs.size(), 1u);
        ASSERT_EQ(db->PhotoIDs[0]->AudioInfos.size(), 1u);
        EXPECT_EQ(db->PhotoIDs[0]->AudioInfos[0]->AudioID, "c");
    }
    EXPECT_TRUE(IsPlainId("Def_Cat_Family"));
    EXPECT_TRUE(IsPlainId("PI133500000000000001"));
    EXPECT_TRUE(IsPlainId("a-b_C9"));
    // 128 characters is the longest id accepted.
    EXPECT_TRUE(IsPlainId(std::string(128, 'a')));
    EXPECT_FALSE(IsPlainId(std::string(129, 'a')));
}
