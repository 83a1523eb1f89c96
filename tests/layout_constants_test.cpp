// Builders place things by named constants: a literal coordinate pair such
// as {420, 130} in a builder fails here unless it is {0, 0} (the parent's
// centre), part of a constant's definition or an animation's keyframes. A
// builder is a file of the app that makes objects with the UI kit, the kit
// itself, or a screen's layout header.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Blanks comments and the insides of string and character literals, keeping
// the line breaks, so that what is left is code on its original lines.
std::string CodeOnly(const std::string& s) {
    std::string out = s;
    auto blank = [&](size_t from, size_t to) {
        for (size_t k = from; k < to && k < out.size(); ++k)
            if (out[k] != '\n') out[k] = ' ';
    };
    for (size_t i = 0; i < s.size();) {
        if (s.compare(i, 2, "//") == 0) {
            size_t end = s.find('\n', i);
            if (end == std::string::npos) end = s.size();
            blank(i, end);
            i = end;
        } else if (s.compare(i, 2, "/*") == 0) {
            size_t end = s.find("*/", i + 2);
            end = end == std::string::npos ? s.size() : end + 2;
            blank(i, end);
            i = end;
        } else if (s[i] == '"' || (s[i] == '\'' && (i == 0 || !std::isalnum(static_cast<unsigned char>(s[i - 1]))))) {
            // A quote after a digit or letter is a digit separator, not a literal.
            const char quote = s[i];
            size_t j = i + 1;
            while (j < s.size() && s[j] != quote && s[j] != '\n') j += s[j] == '\\' ? 2 : 1;
            blank(i + 1, j);
            i = j + 1;
        } else {
            ++i;
        }
    }
    return out;
}

// Blanks each span that starts at a match of `start` and runs to the ';' that
// ends the statement (a constant) or to the ')' that closes the call (an
// animation track, whose '(' the match takes).
void BlankSpans(std::string& s, const std::regex& start, char end) {
    for (std::sregex_iterator it(s.begin(), s.end(), start), last; it != last; ++it) {
        size_t i = size_t(it->position() + it->length());
        int depth = 0;
        for (; i < s.size(); ++i) {
            const char c = s[i];
            if (c == '(' || c == '{' || c == '[') {
                ++depth;
            } else if (c == ')' || c == '}' || c == ']') {
                if (depth == 0) break;  // the call's own ')' or the end of the scope
                --depth;
            } else if (c == ';' && depth == 0 && end == ';') {
                break;
            }
        }
        for (size_t k = size_t(it->position()); k < i && k < s.size(); ++k)
            if (s[k] != '\n') s[k] = ' ';
    }
}

// "line N: {a, b}" for each literal pair that places something.
std::vector<std::string> LiteralPairs(const std::string& source) {
    std::string code = CodeOnly(source);
    BlankSpans(code, std::regex(R"(\bconstexpr\b)"), ';');
    // Keyframes are times and values of a tween, not places on the canvas.
    BlankSpans(code, std::regex(R"(\.(Param)?Track\()"), ')');
    static const std::regex pair(R"(\{\s*(-?[0-9][0-9.]*)f?\s*,\s*(-?[0-9][0-9.]*)f?\s*\})");
    std::vector<std::string> found;
    for (std::sregex_iterator it(code.begin(), code.end(), pair), last; it != last; ++it) {
        if (std::stod((*it)[1]) == 0 && std::stod((*it)[2]) == 0) continue;
        const auto line = std::count(code.begin(), code.begin() + it->position(), '\n') + 1;
        found.push_back("line " + std::to_string(line) + ": " + it->str());
    }
    return found;
}

std::string Read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

bool IsBuilder(const fs::path& p, const std::string& text) {
    static const std::regex kitCall(R"(\bui::(Node|Picture|PictureButton|Label|Panel|DimmedPanel)\()");
    const std::string name = p.filename().string();
    if (name.size() > 8 && name.compare(name.size() - 8, 8, "Layout.h") == 0) return true;
    if (p.parent_path().filename() == "kit" && (name == "UiKit.cpp" || name == "TutorialOverlay.cpp")) return true;
    return p.extension() == ".cpp" && std::regex_search(text, kitCall);
}

TEST(LayoutConstants, TheCheckFindsALiteralPairOnlyWhereItPlacesSomething) {
    struct Case {
        const char* code;
        size_t pairs;
    };
    const Case cases[] = {
        {"ui::Picture(card, \"Icon\", \"ui/icon\", {-370, 420}, kIconSize);", 1},
        {"Button* b = WideButton(card, \"Ok\", label, kOkPos, {420, 130});\nb->x = {1.5f, -2};", 2},
        {"ui::Node(root, \"Body\", {0, 0}, kBodySize);", 0},
        {"constexpr Vec2 kIconPos{-370, 420};", 0},
        {"inline constexpr vp::Vec2 kStops[] = {{-568, -416},\n    {-185, -363}};", 0},
        {"ctl->AddState(\"Click\", 0.45f).Track(AnimProp::Scale, {{0, 1}, {0.1f, 0.86f}},\n    \"Knob\");", 0},
        {"s.ParamTrack(AnimProp::Alpha, \"Time\", {{0, 1}, {1, 0.6f}}, \"Bin\");", 0},
        {"// placed at {10, 20} once\nLabel(p, \"{5, 6}\", text, kPos, kSize, 40);", 0},
        {"const char c = '{'; int n = 10'000; ui::Node(p, \"A\", {7, 8}, kSize);", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(LiteralPairs(c.code).size(), c.pairs) << c.code;
}

TEST(LayoutConstants, BuildersPlaceThingsByNamedConstants) {
    const fs::path src = fs::path(VP_TEST_DIR).parent_path() / "src";
    std::vector<std::string> builders;
    for (const auto& e : fs::recursive_directory_iterator(src)) {
        if (!e.is_regular_file()) continue;
        const fs::path rel = fs::relative(e.path(), src);
        if (*rel.begin() == "platform") continue;
        const std::string text = Read(e.path());
        if (!IsBuilder(e.path(), text)) continue;
        builders.push_back(rel.generic_string());
        for (const std::string& at : LiteralPairs(text)) ADD_FAILURE() << rel.generic_string() << " " << at;
    }
    // The walk finds the screens' builders, so the check is not empty.
    for (const char* known : {"shell/MainMenuPanels.cpp", "recorder/RecordScene.cpp", "content/PatcherScene.cpp",
                              "shell/MainMenuLayout.h", "kit/UiKit.cpp"})
        EXPECT_NE(std::find(builders.begin(), builders.end(), known), builders.end()) << known;
}

}  // namespace
