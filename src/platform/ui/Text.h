#pragma once
// A text label: wrapped to its rect, aligned, with rich-text colour tags
// (<color=#RRGGBB>...</color>, <b>...</b>), an optional soft shadow and an
// optional outline.
#include <string>
#include <vector>

#include "platform/engine/Graphic.h"

namespace vp {

enum class TextAlign { Left, Center, Right };

class Text : public Graphic {
public:
    Text() { raycastTarget = false; }
    Text(std::string t, float size, Color c, TextAlign a = TextAlign::Center)
        : text(std::move(t)), fontSize(size), alignment(a) {
        color = c;
        raycastTarget = false;
    }

    std::string text;
    float fontSize = 48;
    TextAlign alignment = TextAlign::Center;
    bool bold = false;
    bool richText = true;
    bool wrap = true;
    bool shadow = false;
    Color shadowColor{0, 0, 0, 0.35f};
    // An outline around the glyphs, in canvas units (0: none), so a light
    // label reads on any background.
    float outline = 0;
    Color outlineColor{0, 0, 0, 1};

    void Draw(Renderer& r, const Rect& rect, float alpha) override;

    struct Run {
        std::string text;
        Color color;
        bool bold;
    };
    // Splits rich text into runs; unknown tags are kept as text.
    static std::vector<Run> Parse(const std::string& text, Color base, bool baseBold, bool rich);
    // The text without its tags.
    std::string PlainText() const;
    void DescribeState(nlohmann::json& out) const override;

private:
    struct Piece {
        std::string text;
        Color color;
        bool bold;
        float width;
    };
    // The words of each line with their widths: shaped once for a text, size
    // and width, and kept until one of them changes (text is measured by
    // shaping it, which costs far more than drawing the cached runs).
    struct Layout {
        std::string text;
        float fontSize = 0, width = 0;
        bool bold = false, richText = false, wrap = false;
        Color color;
        const Renderer* measurer = nullptr;
        float spaceW = 0;
        std::vector<std::vector<Piece>> lines;
    };
    const Layout& LaidOut(Renderer& r, float width);
    Layout layout_;
};

}  // namespace vp
