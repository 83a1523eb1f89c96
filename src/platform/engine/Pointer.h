#pragma once
// Pointer events delivered to UI components by the event system.
#include "platform/math/Math.h"

namespace vp {

struct PointerData {
    int pointerId = 0;   // 0 = mouse or first finger
    Vec2 position;       // canvas units
    Vec2 screenPosition; // viewport pixels, bottom-left origin
    Vec2 delta;          // canvas units since the last event
    Vec2 pressPosition;  // canvas units
    bool isTouch = false;
};

class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual bool AcceptsPress() const { return true; }
    virtual bool AcceptsDrag() const { return false; }
    virtual void OnPointerDown(const PointerData&) {}
    virtual void OnPointerUp(const PointerData&) {}
    virtual void OnPointerClick(const PointerData&) {}
    virtual void OnPointerEnter(const PointerData&) {}
    virtual void OnPointerExit(const PointerData&) {}
    virtual void OnBeginDrag(const PointerData&) {}
    virtual void OnDrag(const PointerData&) {}
    virtual void OnEndDrag(const PointerData&) {}
};

// The control that takes typed text while it has the focus (a text field).
// A press on anything else takes the focus away; the engine knows the
// holder only through this.
class KeyFocus {
public:
    virtual ~KeyFocus() = default;
    virtual void Unfocus() = 0;
    static KeyFocus* Current() { return current_; }

protected:
    static void SetCurrent(KeyFocus* f) { current_ = f; }

private:
    static inline KeyFocus* current_ = nullptr;
};

}  // namespace vp
