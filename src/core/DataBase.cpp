// The library text: written by hand into one string, read with a SAX
// handler that fills the records directly (no intermediate document), which
// keeps a large library's load close to the cost of the JSON parse itself.
#include "core/DataBase.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

namespace {

using json = nlohmann::json;

// Where the reader is in the expected shape of the text.
enum class Ctx : uint8_t { Root, PhotoList, Photo, ClipList, Clip, Position };

// Which record field the next value belongs to; None for keys we ignore.
enum class Field : uint8_t {
    None, PhotoIDs,
    PhotoID, PhotoCategory, MadebyUser, PhotoAge, AudioInfos,
    AudioID, AudioLenght, AudioPosition,
    X, Y,
};

Field Lookup(Ctx ctx, const std::string& key) {
    switch (ctx) {
        case Ctx::Root:
            if (key == "PhotoIDs") return Field::PhotoIDs;
            break;
        case Ctx::Photo:
            if (key == "PhotoID") return Field::PhotoID;
            if (key == "PhotoCategory") return Field::PhotoCategory;
            if (key == "MadebyUser") return Field::MadebyUser;
            if (key == "PhotoAge") return Field::PhotoAge;
            if (key == "AudioInfos") return Field::AudioInfos;
            break;
        case Ctx::Clip:
            if (key == "AudioID") return Field::AudioID;
            if (key == "AudioLenght") return Field::AudioLenght;
            if (key == "AudioPosition") return Field::AudioPosition;
            break;
        case Ctx::Position:
            if (key == "x") return Field::X;
            if (key == "y") return Field::Y;
            break;
        default: break;
    }
    return Field::None;
}

// A value of the wrong type (say "PhotoAge":"x", or a number too large for
// its field) reads as that field's default instead of failing the whole
// text: one odd record in a downloaded library should not cost the child
// every other photo. Only broken JSON or a non-object text fails.
class LibraryReader {
public:
    using string_t = json::string_t;

    explicit LibraryReader(DataBase& db) : db_(db) {}

    const std::string& error() const { return error_; }

    bool null() { return Ignored(); }
    bool binary(json::binary_t&) { return Ignored(); }

    bool boolean(bool value) {
        if (!BeginScalar()) return false;
        if (Here(Ctx::Photo, Field::MadebyUser)) photo_->MadebyUser = value;
        return EndScalar();
    }

    bool number_integer(json::number_integer_t value) {
        if (!BeginScalar()) return false;
        const bool fits = value >= std::numeric_limits<int32_t>::min() &&
                          value <= std::numeric_limits<int32_t>::max();
        StoreNumber(fits ? int32_t(value) : 0, float(value));
        return EndScalar();
    }

    bool number_unsigned(json::number_unsigned_t value) {
        if (!BeginScalar()) return false;
        const bool fits = value <= uint64_t(std::numeric_limits<int32_t>::max());
        StoreNumber(fits ? int32_t(value) : 0, float(value));
        return EndScalar();
    }

    bool number_float(json::number_float_t value, const string_t& token) {
        if (!BeginScalar()) return false;
        // Integer fields take the whole part of "5.0" and the like.
        const double whole = std::trunc(value);
        const bool fits = std::isfinite(whole) && whole >= std::numeric_limits<int32_t>::min() &&
                          whole <= std::numeric_limits<int32_t>::max();
        // Floats are read from the token itself: going through double first
        // could round twice and miss the float that was written.
        float f = 0.f;
        const auto res = std::from_chars(token.data(), token.data() + token.size(), f);
        if (res.ec != std::errc()) f = 0.f;
        StoreNumber(fits ? int32_t(whole) : 0, f);
        return EndScalar();
    }

    bool string(string_t& value) {
        if (!BeginScalar()) return false;
        if (Here(Ctx::Photo, Field::PhotoID)) photo_->PhotoID = std::move(value);
        else if (Here(Ctx::Clip, Field::AudioID)) clip_->AudioID = std::move(value);
        return EndScalar();
    }

    bool start_object(std::size_t) {
        if (skip_) return ++skip_, true;
        if (depth_ == 0) {
            if (seenTop_) return Fail("library text has more than one top-level value");
            seenTop_ = true;
            return Push(Ctx::Root);
        }
        const Ctx top = Top();
        const Field field = TakeKey();
        if (top == Ctx::PhotoList) {
            db_.PhotoIDs.push_back(std::make_shared<PhotoInfo>(
                std::string(), PhotoCategory::None, 0, std::vector<AudioInfoPtr>{}));
            photo_ = db_.PhotoIDs.back().get();
            return Push(Ctx::Photo);
        }
        if (top == Ctx::ClipList) {
            photo_->AudioInfos.push_back(std::make_shared<AudioInfo>());
            clip_ = photo_->AudioInfos.back().get();
            return Push(Ctx::Clip);
        }
        if (top == Ctx::Clip && field == Field::AudioPosition) return Push(Ctx::Position);
        return ++skip_, true;
    }

    bool start_array(std::size_t) {
        if (skip_) return ++skip_, true;
        if (depth_ == 0) return Fail("library text is not a JSON object");
        const Ctx top = Top();
        const Field field = TakeKey();
        // A repeated key replaces the earlier list, as in a JSON document.
        if (top == Ctx::Root && field == Field::PhotoIDs) {
            db_.PhotoIDs.clear();
            return Push(Ctx::PhotoList);
        }
        if (top == Ctx::Photo && field == Field::AudioInfos) {
            photo_->AudioInfos.clear();
            return Push(Ctx::ClipList);
        }
        return ++skip_, true;
    }

    bool end_object() { return Pop(); }
    bool end_array() { return Pop(); }

    bool key(string_t& name) {
        if (!skip_) key_ = Lookup(Top(), name);
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
        return Fail(ex.what());
    }

private:
    bool Fail(std::string why) {
        if (error_.empty()) error_ = std::move(why);
        return false;
    }

    // Scalars inside skipped values, inside arrays of records (a stray
    // number in "PhotoIDs"), or under unknown keys are dropped.
    bool BeginScalar() {
        if (skip_) return true;
        if (depth_ == 0) return Fail("library text is not a JSON object");
        return true;
    }
    bool EndScalar() {
        key_ = Field::None;
        return true;
    }
    bool Ignored() { return BeginScalar() && EndScalar(); }

    bool Here(Ctx ctx, Field field) const { return !skip_ && Top() == ctx && key_ == field; }

    void StoreNumber(int32_t asInt, float asFloat) {
        if (skip_) return;
        if (Here(Ctx::Photo, Field::PhotoCategory)) photo_->PhotoCategory = PhotoCategory(asInt);
        else if (Here(Ctx::Photo, Field::PhotoAge)) photo_->PhotoAge = asInt;
        else if (Here(Ctx::Clip, Field::AudioLenght)) clip_->AudioLenght = asFloat;
        else if (Here(Ctx::Position, Field::X)) clip_->AudioPosition.x = asFloat;
        else if (Here(Ctx::Position, Field::Y)) clip_->AudioPosition.y = asFloat;
    }

    Ctx Top() const { return stack_[depth_ - 1]; }
    Field TakeKey() {
        const Field f = key_;
        key_ = Field::None;
        return f;
    }
    bool Push(Ctx ctx) {
        stack_[depth_++] = ctx;  // the shape above nests at most six deep
        return true;
    }
    bool Pop() {
        if (skip_) --skip_;
        else if (depth_ > 0) --depth_;
        key_ = Field::None;
        return true;
    }

    DataBase& db_;
    std::array<Ctx, 8> stack_{};
    size_t depth_ = 0;
    size_t skip_ = 0;  // nesting depth inside a value we do not read
    Field key_ = Field::None;
    bool seenTop_ = false;
    PhotoInfo* photo_ = nullptr;
    AudioInfo* clip_ = nullptr;
    std::string error_;
};

}  // namespace

std::string DataBase::ToJson() const {
    size_t estimate = 16;
    for (const auto& photo : PhotoIDs) {
        if (!photo) continue;
        estimate += 96 + photo->PhotoID.size();
        for (const auto& clip : photo->AudioInfos)
            if (clip) estimate += 80 + clip->AudioID.size();
    }
    std::string out;
    out.reserve(estimate);
    out.append("{\"PhotoIDs\":[");
    bool first = true;
    for (const auto& photo : PhotoIDs) {
        if (!photo) continue;  // an empty slot has no record to write
        if (!first) out.push_back(',');
        first = false;
        photo->AppendJson(out);
    }
    out.append("]}");
    return out;
}

std::optional<DataBase> DataBase::FromJson(std::string_view text, std::string* error) {
    DataBase db;
    LibraryReader reader(db);
    bool ok = false;
    try {
        ok = json::sax_parse(text.begin(), text.end(), &reader);
    } catch (const std::exception& ex) {  // out of memory, or a parser surprise
        if (error) *error = ex.what();
        return std::nullopt;
    }
    if (!ok) {
        if (error) *error = reader.error().empty() ? "unreadable library text" : reader.error();
        return std::nullopt;
    }
    return db;
}
