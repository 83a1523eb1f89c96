/*
 * Turns a label's string into coloured and bold runs, breaks those into measured words per line,
 * and draws them. Draw asks LaidOut for the lines, which parses and measures again only when an
 * input of the cached layout has changed. Alignment, shadow, outline and the caller's alpha are
 * applied at draw time and stay out of the cache.
 */
#include "platform/ui/Text.h"

#include <cstdlib>

#include <nlohmann/json.hpp>

namespace vp {

std::vector<Text::Run> Text::Parse(const std::string& s, Color base, bool baseBold, bool rich) {
    std::vector<Run> runs;
    // The base colour stays at the bottom of the stack, so back() is valid even after stray
    // closing tags.
    std::vector<Color> colors{base};
    int boldDepth = baseBold ? 1 : 0;
    std::string cur;
    // Must run before a tag changes the colour or depth, so that the pending text keeps the style
    // it was written in. Empty text makes no run.
    auto flush = [&] {
        if (!cur.empty()) runs.push_back({cur, colors.back(), boldDepth > 0});
        cur.clear();
    };
    for (size_t i = 0; i < s.size();) {
        if (rich && s[i] == '<') {
            size_t end = s.find('>', i);
            if (end != std::string::npos) {
                std::string tag = s.substr(i + 1, end - i - 1);
                bool handled = true;
                if (tag.rfind("color=", 0) == 0) {
                    std::string v = tag.substr(6);
                    if (!v.empty() && v[0] == '"') v = v.substr(1, v.size() - 2);
                    if (!v.empty() && v[0] == '#' && (v.size() == 7 || v.size() == 9)) {
                        uint32_t rgb = uint32_t(std::strtoul(v.substr(1, 6).c_str(), nullptr, 16));
                        // Eight digits carry alpha in the last two, so 80 gives 128 / 255, about
                        // 0.5; six give alpha 1, whatever the base colour's.
                        float a = v.size() == 9 ? float(std::strtoul(v.substr(7, 2).c_str(), nullptr, 16)) / 255.f : 1.f;
                        flush();
                        colors.push_back(Color::Hex(rgb, a));
                    } else {
                        handled = false;
                    }
                } else if (tag == "/color") {
                    flush();
                    if (colors.size() > 1) colors.pop_back();
                } else if (tag == "b") {
                    flush();
                    ++boldDepth;
                } else if (tag == "/b") {
                    flush();
                    if (boldDepth > 0) --boldDepth;
                } else {
                    handled = false;
                }
                if (handled) {
                    i = end + 1;
                    continue;
                }
            }
        }
        // Unknown tags and a '<' without a '>' land here: only this character is taken, and
        // scanning goes on right after it.
        cur += s[i++];
    }
    flush();
    return runs;
}

std::string Text::PlainText() const {
    std::string out;
    for (auto& r : Parse(text, color, bold, richText)) out += r.text;
    return out;
}

const Text::Layout& Text::LaidOut(Renderer& r, float width) {
    Layout& l = layout_;
    const Renderer* measurer = &r.Measurer();
    // The width matters only when lines wrap.
    if (l.measurer == measurer && l.text == text && l.fontSize == fontSize && l.bold == bold &&
        l.richText == richText && l.wrap == wrap && (!wrap || l.width == width) && l.color == color)
        return l;
    l.text = text;
    l.fontSize = fontSize;
    l.bold = bold;
    l.richText = richText;
    l.wrap = wrap;
    l.width = width;
    l.color = color;
    l.measurer = measurer;
    auto runs = Parse(text, color, bold, richText);

    // Break the runs into words so that wrapping can happen between them.
    auto& lines = l.lines;
    lines.assign(1, {});
    float lineWidth = 0;
    const float spaceW = l.spaceW = r.MeasureText({fontSize, false}, " ").x;
    for (auto& run : runs) {
        size_t pos = 0;
        while (pos <= run.text.size()) {
            size_t nl = run.text.find('\n', pos);
            std::string segment = run.text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
            size_t wpos = 0;
            while (wpos < segment.size()) {
                size_t sp = segment.find(' ', wpos);
                // A word keeps its trailing space: "a b" becomes "a " and "b".
                std::string word = segment.substr(wpos, sp == std::string::npos ? std::string::npos : sp - wpos + 1);
                wpos = sp == std::string::npos ? segment.size() : sp + 1;
                float w = r.MeasureText({fontSize, run.bold}, word).x;
                // The trailing space may hang over the edge: at width 100, a line of 60 takes a
                // word of 45 with a space of 5, as 60 + 45 - 5 is not above 100. A word wider than
                // the rect stays whole, and lineWidth > 0 spares it an empty line before it.
                if (wrap && lineWidth > 0 && lineWidth + w - spaceW > width) {
                    lines.emplace_back();
                    lineWidth = 0;
                }
                lines.back().push_back({word, run.color, run.bold, w});
                lineWidth += w;
            }
            if (nl == std::string::npos) break;
            lines.emplace_back();
            lineWidth = 0;
            pos = nl + 1;
        }
    }
    return l;
}

void Text::Draw(Renderer& r, const Rect& rect, float alpha) {
    if (text.empty()) return;
    float a = color.a * alpha;
    if (a <= 0.001f) return;
    const Layout& layout = LaidOut(r, rect.size.x);
    const auto& lines = layout.lines;
    const float spaceW = layout.spaceW;
    float lineH = fontSize * 1.2f;
    float top = rect.center.y + float(lines.size()) * lineH / 2;
    for (size_t i = 0; i < lines.size(); ++i) {
        float w = 0;
        for (auto& p : lines[i]) w += p.width;
        // A trailing space is left out of the width, so that right-aligned and centred lines go by
        // their visible end.
        if (!lines[i].empty() && !lines[i].back().text.empty() && lines[i].back().text.back() == ' ')
            w -= spaceW;
        float x = alignment == TextAlign::Left ? rect.Left()
                  : alignment == TextAlign::Right ? rect.Right() - w
                                                  : rect.center.x - w / 2;
        float cy = top - lineH * (float(i) + 0.5f);
        for (auto& p : lines[i]) {
            if (shadow)
                r.DrawText({fontSize, p.bold, outline}, p.text, x + fontSize * 0.05f, cy - fontSize * 0.06f,
                           shadowColor.WithAlpha(shadowColor.a * alpha));
            if (outline > 0)
                r.DrawText({fontSize, p.bold, outline}, p.text, x, cy, outlineColor.WithAlpha(outlineColor.a * alpha));
            r.DrawText({fontSize, p.bold}, p.text, x, cy, p.color.WithAlpha(p.color.a * alpha));
            x += p.width;
        }
    }
}

void Text::DescribeState(nlohmann::json& out) const { out["text"] = PlainText(); }

}  // namespace vp
