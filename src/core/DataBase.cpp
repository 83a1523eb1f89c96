// The library text: written by hand into one string, read with a SAX
// handler that fills the records directly (no intermediate document), which
// keeps a large library's load close to the cost of the JSON parse itself.
#include "core/DataBase.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include <nlohmann/json.hpp>

#include "core/Ids.h"
#include "core/JsonText.h"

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

    LibraryReader(DataBase& db, std::vector<std::string>& problems,
                  std::vector<LibraryReadReport::DamagedRecord>& damaged)
        : db_(db), problems_(problems), damaged_(damaged) {}

    const std::string& error() const { return error_; }
    // Whether the error came from the JSON syntax (worth a record-by-record
    // second look) rather than from a text of the wrong shape.
    bool syntaxError() const { return syntaxError_; }
    bool sawPhotoList() const { return sawPhotoList_; }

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
        if (!ParseFloat(token, f)) f = 0.f;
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
            ++photoEntry_;
            db_.PhotoIDs.push_back(std::make_shared<PhotoInfo>(
                std::string(), PhotoCategory::None, 0, std::vector<AudioInfoPtr>{}));
            photo_ = db_.PhotoIDs.back().get();
            photoDamaged_ = false;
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
            sawPhotoList_ = true;
            photoEntry_ = 0;
            return Push(Ctx::PhotoList);
        }
        if (top == Ctx::PhotoList || top == Ctx::ClipList) NotARecord(top);
        if (top == Ctx::Photo && field == Field::AudioInfos) {
            photo_->AudioInfos.clear();
            return Push(Ctx::ClipList);
        }
        return ++skip_, true;
    }

    bool end_object() {
        if (!skip_ && depth_ > 0) {
            if (Top() == Ctx::Photo) CheckPhoto();
            else if (Top() == Ctx::Clip) CheckClip();
        }
        return Pop();
    }
    bool end_array() { return Pop(); }

    bool key(string_t& name) {
        if (!skip_) key_ = Lookup(Top(), name);
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
        syntaxError_ = true;
        return Fail(ex.what());
    }

private:
    // Ids become file names: a record with any other id is left out whole.
    void CheckPhoto() {
        const size_t at = db_.PhotoIDs.size() - 1;
        if (IsPlainId(photo_->PhotoID)) {
            if (photoDamaged_) damaged_.push_back({at, photo_->PhotoID, false});
            return;
        }
        problems_.push_back("photo " + std::to_string(photoEntry_) + " has the id \"" +
                            IdForLog(photo_->PhotoID) +
                            "\", which is not a plain name (letters, digits, _ and -); left out");
        damaged_.push_back({at, photo_->PhotoID, true});
        db_.PhotoIDs.pop_back();
        photo_ = nullptr;
    }
    void CheckClip() {
        if (IsPlainId(clip_->AudioID)) return;
        photoDamaged_ = true;
        problems_.push_back("a clip of photo " + std::to_string(photoEntry_) + " has the id \"" +
                            IdForLog(clip_->AudioID) +
                            "\", which is not a plain name (letters, digits, _ and -); left out");
        photo_->AudioInfos.pop_back();
        clip_ = nullptr;
    }
    // A value in a list of records that is not an object (a number, a
    // string, a list) has nothing to read.
    void NotARecord(Ctx list) {
        if (list == Ctx::PhotoList)
            problems_.push_back("entry " + std::to_string(++photoEntry_) + " of the photo list is not a record; left out");
        else {
            photoDamaged_ = true;
            problems_.push_back("an entry of the clip list of photo " + std::to_string(photoEntry_) +
                                " is not a record; left out");
        }
    }

    bool Fail(std::string why) {
        if (error_.empty()) error_ = std::move(why);
        return false;
    }

    // Scalars inside skipped values, inside arrays of records (a stray
    // number in "PhotoIDs"), or under unknown keys are dropped.
    bool BeginScalar() {
        if (skip_) return true;
        if (depth_ == 0) return Fail("library text is not a JSON object");
        if (Top() == Ctx::PhotoList || Top() == Ctx::ClipList) NotARecord(Top());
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
    std::vector<std::string>& problems_;
    std::vector<LibraryReadReport::DamagedRecord>& damaged_;
    bool photoDamaged_ = false;  // the photo being read lost a clip
    size_t photoEntry_ = 0;  // 1-based entry of the photo list being read
    bool syntaxError_ = false;
    bool sawPhotoList_ = false;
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

namespace {

struct Parsed {
    bool ok = false;
    bool syntaxError = false;
    bool sawPhotoList = false;
    std::string error;
};

Parsed ParseInto(std::string_view text, DataBase& db, std::vector<std::string>& problems,
                 std::vector<LibraryReadReport::DamagedRecord>& damaged) {
    LibraryReader reader(db, problems, damaged);
    Parsed out;
    try {
        out.ok = json::sax_parse(text.begin(), text.end(), &reader);
    } catch (const std::exception& ex) {  // out of memory, or a parser surprise
        out.error = ex.what();
        return out;
    }
    out.syntaxError = reader.syntaxError();
    out.sawPhotoList = reader.sawPhotoList();
    if (!out.ok) out.error = reader.error().empty() ? "unreadable library text" : reader.error();
    return out;
}

size_t SkipSpace(std::string_view t, size_t i) {
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\n' || t[i] == '\r')) ++i;
    return i;
}

// The end of the string that opens at t[i] == '"' (one past its closing
// quote), or npos when the text ends inside it.
size_t StringEnd(std::string_view t, size_t i) {
    for (++i; i < t.size(); ++i) {
        if (t[i] == '\\') ++i;
        else if (t[i] == '"') return i + 1;
    }
    return std::string_view::npos;
}

// One past the bracket that closes the value opening at t[i] ('{' or '['),
// or npos when the text ends first.
size_t ValueEnd(std::string_view t, size_t i) {
    int depth = 0;
    while (i < t.size()) {
        const char c = t[i];
        if (c == '"') {
            i = StringEnd(t, i);
            if (i == std::string_view::npos) return i;
            continue;
        }
        if (c == '{' || c == '[') ++depth;
        else if ((c == '}' || c == ']') && --depth == 0) return i + 1;
        ++i;
    }
    return std::string_view::npos;
}

// A copy of one record's text with every bare word or number that is not a
// finite JSON number (NaN, Infinity, -inf, 1e400) replaced by null, which
// reads as the field's default. Strings are left as they are.
std::string WithoutNonFiniteNumbers(std::string_view t, size_t* replaced) {
    std::string out;
    out.reserve(t.size());
    for (size_t i = 0; i < t.size();) {
        const char c = t[i];
        if (c == '"') {
            const size_t end = StringEnd(t, i);
            const size_t stop = end == std::string_view::npos ? t.size() : end;
            out.append(t.substr(i, stop - i));
            i = stop;
            continue;
        }
        const bool wordStart = c == '-' || c == '+' || c == '.' || (c >= '0' && c <= '9') ||
                               (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!wordStart) {
            out.push_back(c);
            ++i;
            continue;
        }
        size_t j = i;
        while (j < t.size() && (t[j] == '-' || t[j] == '+' || t[j] == '.' || (t[j] >= '0' && t[j] <= '9') ||
                                (t[j] >= 'a' && t[j] <= 'z') || (t[j] >= 'A' && t[j] <= 'Z')))
            ++j;
        const std::string word(t.substr(i, j - i));
        bool keep = word == "true" || word == "false" || word == "null";
        if (!keep) {
            // Anything else that is not a finite number stays for the parser
            // to refuse, unless it is one of the words for a non-finite value.
            char* endp = nullptr;
            const double v = std::strtod(word.c_str(), &endp);
            const bool whole = endp && *endp == '\0';
            keep = !whole || std::isfinite(v);
        }
        if (keep) {
            out.append(word);
        } else {
            out.append("null");
            ++*replaced;
        }
        i = j;
    }
    return out;
}

// The value of the first "PhotoID" key in a record's raw text, as written
// (empty when there is none to read).
std::string RawPhotoId(std::string_view t) {
    const size_t key = t.find("\"PhotoID\"");
    if (key == std::string_view::npos) return {};
    size_t i = SkipSpace(t, key + 9);
    if (i >= t.size() || t[i] != ':') return {};
    i = SkipSpace(t, i + 1);
    if (i >= t.size() || t[i] != '"') return {};
    const size_t end = StringEnd(t, i);
    if (end == std::string_view::npos) return {};
    return std::string(t.substr(i + 1, end - i - 2));
}

// The second look at a text whose JSON breaks somewhere: find the photo
// list of the top-level object by brackets and quotes alone, then read each
// photo record on its own, so one broken record (or a text cut off part way)
// costs only the records it touches.
bool RecoverRecords(std::string_view t, DataBase& db, std::vector<std::string>& problems,
                    std::vector<LibraryReadReport::DamagedRecord>& damaged) {
    size_t i = SkipSpace(t, 0);
    if (i >= t.size() || t[i] != '{') return false;
    ++i;
    // Walk the top-level keys until "PhotoIDs":[.
    size_t list = std::string_view::npos;
    while (i < t.size()) {
        i = SkipSpace(t, i);
        if (i >= t.size() || t[i] != '"') return false;
        const size_t keyEnd = StringEnd(t, i);
        if (keyEnd == std::string_view::npos) return false;
        const bool isList = t.substr(i, keyEnd - i) == "\"PhotoIDs\"";
        i = SkipSpace(t, keyEnd);
        if (i >= t.size() || t[i] != ':') return false;
        i = SkipSpace(t, i + 1);
        if (i >= t.size()) return false;
        if (isList && t[i] == '[') {
            list = i + 1;
            break;
        }
        // Skip the value to the next comma at this level.
        if (t[i] == '{' || t[i] == '[') i = ValueEnd(t, i);
        else if (t[i] == '"') i = StringEnd(t, i);
        else while (i < t.size() && t[i] != ',' && t[i] != '}') ++i;
        if (i == std::string_view::npos) return false;
        i = SkipSpace(t, i);
        if (i >= t.size() || t[i] != ',') return false;
        ++i;
    }
    if (list == std::string_view::npos) return false;

    size_t entry = 0;
    for (i = list; i < t.size();) {
        const char c = t[i];
        if (c == ']') break;
        if (c != '{') {
            ++i;  // commas, spaces and stray bytes between records
            continue;
        }
        ++entry;
        const size_t end = ValueEnd(t, i);
        if (end == std::string_view::npos) {
            problems.push_back("the text ends inside photo record " + std::to_string(entry) + "; left out");
            damaged.push_back({db.PhotoIDs.size(), RawPhotoId(t.substr(i)), true});
            break;
        }
        const std::string_view raw = t.substr(i, end - i);
        size_t nonFinite = 0;
        std::string one = "{\"PhotoIDs\":[";
        one.append(WithoutNonFiniteNumbers(raw, &nonFinite));
        one.append("]}");
        if (nonFinite > 0)
            problems.push_back("record " + std::to_string(entry) + ": " + std::to_string(nonFinite) +
                               " number(s) that are not finite (NaN, Infinity, 1e400) read as their field's default");
        DataBase single;
        std::vector<std::string> inner;
        std::vector<LibraryReadReport::DamagedRecord> innerDamaged;
        const Parsed p = ParseInto(one, single, inner, innerDamaged);
        for (auto& line : inner) problems.push_back("record " + std::to_string(entry) + ": " + line);
        const size_t at = db.PhotoIDs.size();
        if (p.ok) {
            for (auto& d : innerDamaged) damaged.push_back({at + d.at, std::move(d.id), d.leftOut});
            if (nonFinite > 0 && innerDamaged.empty() && !single.PhotoIDs.empty())
                damaged.push_back({at, single.PhotoIDs.front()->PhotoID, false});
            for (auto& photo : single.PhotoIDs) db.PhotoIDs.push_back(std::move(photo));
        } else {
            problems.push_back("photo record " + std::to_string(entry) + " cannot be read (" + p.error +
                               "); left out");
            damaged.push_back({at, RawPhotoId(raw), true});
        }
        i = end;
    }
    return true;
}

}  // namespace

std::optional<DataBase> DataBase::FromJson(std::string_view text, std::string* error, LibraryReadReport* report) {
    LibraryReadReport local;
    LibraryReadReport& r = report ? *report : local;
    r = LibraryReadReport{};

    // One stray byte must not cost the whole library: it becomes U+FFFD.
    std::string repaired;
    if (!IsValidUtf8(text)) {
        size_t replaced = 0;
        repaired = ToValidUtf8(text, &replaced);
        text = repaired;
        r.problems.push_back(std::to_string(replaced) + " byte(s) that are not UTF-8 were replaced");
    }

    DataBase db;
    Parsed p = ParseInto(text, db, r.problems, r.records);
    if (p.ok) {
        r.noPhotoList = !p.sawPhotoList;
        return db;
    }
    if (p.syntaxError) {
        DataBase recovered;
        std::vector<std::string> lines;
        std::vector<LibraryReadReport::DamagedRecord> damaged;
        if (RecoverRecords(text, recovered, lines, damaged) && !recovered.PhotoIDs.empty()) {
            r.records = std::move(damaged);
            // The first pass's notes cover records that are read again here.
            r.problems.resize(repaired.empty() ? 0 : 1);
            r.problems.push_back("the text is not valid JSON (" + p.error + "); " +
                                 std::to_string(recovered.PhotoIDs.size()) + " photo record(s) read one by one");
            for (auto& line : lines) r.problems.push_back(std::move(line));
            return recovered;
        }
    }
    if (error) *error = p.error;
    return std::nullopt;
}
