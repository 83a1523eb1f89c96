/*
 * Records each drawing call as one command, and Replay makes the same calls in the same order on
 * another renderer. The characters of all text commands share one string, and a command holds an
 * offset and a length into it, so the string may move as it grows without breaking earlier
 * commands. Begin only appends, so Clear has to run before a list is used for a new frame.
 */
#include "platform/render/DrawList.h"

namespace vp {

void DrawList::Clear() {
    // Both are emptied together, since the offsets in the commands only fit the text they were
    // recorded with.
    cmds_.clear();
    text_.clear();
}

void DrawList::Begin(Color clear) {
    Cmd c(Op::Begin);
    c.color = clear;
    cmds_.push_back(c);
}

void DrawList::End() { cmds_.emplace_back(Op::End); }

void DrawList::DrawTexture(Texture& tex, const Rect& dst, Color tint, float rotationDeg, bool flipX, bool flipY) {
    Cmd c(Op::Texture);
    c.flipX = flipX;
    c.flipY = flipY;
    c.tex = &tex;
    c.rect = dst;
    c.color = tint;
    c.value = rotationDeg;
    cmds_.push_back(c);
}

void DrawList::DrawTextureFill(Texture& tex, const Rect& dst, Color tint, FillMethod method, float amount) {
    Cmd c(Op::TextureFill);
    c.method = method;
    c.tex = &tex;
    c.rect = dst;
    c.color = tint;
    c.value = amount;
    cmds_.push_back(c);
}

void DrawList::FillRect(const Rect& dst, Color color, float cornerRadius) {
    Cmd c(Op::Fill);
    c.rect = dst;
    c.color = color;
    c.value = cornerRadius;
    cmds_.push_back(c);
}

void DrawList::DrawText(const TextStyle& style, std::string_view text, float left, float centerY, Color color) {
    Cmd c(Op::Text);
    c.style = style;
    c.left = left;
    c.centerY = centerY;
    c.color = color;
    // The offset is taken before the append: after a 4-byte text, a 6-byte one gets textAt 4 and
    // textSize 6.
    c.textAt = text_.size();
    c.textSize = text.size();
    text_.append(text);
    cmds_.push_back(c);
}

void DrawList::PushClip(const Rect& r) {
    Cmd c(Op::PushClip);
    c.rect = r;
    cmds_.push_back(c);
}

void DrawList::PopClip() { cmds_.emplace_back(Op::PopClip); }

// `to` must not be this list, as its calls would append to cmds_ while the loop walks it.
void DrawList::Replay(Renderer& to) const {
    const std::string_view text(text_);
    for (const Cmd& c : cmds_) {
        switch (c.op) {
            case Op::Begin: to.Begin(c.color); break;
            case Op::End: to.End(); break;
            case Op::Texture: to.DrawTexture(*c.tex, c.rect, c.color, c.value, c.flipX, c.flipY); break;
            case Op::TextureFill: to.DrawTextureFill(*c.tex, c.rect, c.color, c.method, c.value); break;
            case Op::Fill: to.FillRect(c.rect, c.color, c.value); break;
            case Op::Text: to.DrawText(c.style, text.substr(c.textAt, c.textSize), c.left, c.centerY, c.color); break;
            case Op::PushClip: to.PushClip(c.rect); break;
            case Op::PopClip: to.PopClip(); break;
        }
    }
}

}  // namespace vp
