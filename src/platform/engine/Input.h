#pragma once
// Touch and mouse input, and the screen. The displays push pointer events in
// viewport pixels (top-left origin); app code reads positions the classic
// way: pixels from the bottom-left corner, y up. A mouse press counts as the
// first touch.
#include <string>
#include <vector>

#include "platform/math/Math.h"

namespace vp {

enum class PointerPhase { Down, Move, Up };

struct PointerEvent {
    PointerPhase phase;
    int id;      // 0 = mouse or first finger, 1 = second finger
    float x, y;  // viewport pixels, top-left origin
    bool touch;
};

// Keys the app reacts to. Escape and the phone's back key both arrive as Back.
enum class Key { Back };

struct Touch {
    int fingerId;
    Vec2 position;  // screen pixels, bottom-left origin
};

class Screen {
public:
    // The letterboxed 16:9 viewport, in pixels.
    static int width() { return width_; }
    static int height() { return height_; }
    static void SetSize(int w, int h) { width_ = w; height_ = h; }
    static std::string orientation() { return width_ >= height_ ? "LandscapeLeft" : "Portrait"; }
    // Screen pixels (bottom-left origin) to canvas units and back.
    static Vec2 ScreenToCanvas(Vec2 s) {
        return {s.x * 1920.f / float(width_) - 960.f, s.y * 1080.f / float(height_) - 540.f};
    }
    static Vec2 CanvasToScreen(Vec2 c) {
        return {(c.x + 960.f) * float(width_) / 1920.f, (c.y + 540.f) * float(height_) / 1080.f};
    }

private:
    static inline int width_ = 1920;
    static inline int height_ = 1080;
};

class Input {
public:
    static int touchCount();
    static Touch GetTouch(int index);
    static Vec2 mousePosition();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    // True during the frame after the key was pressed.
    static bool GetKeyDown(Key key);

    // Display side: queue events; the frame loop dispatches them at the start
    // of the next frame, in order.
    static void Push(const PointerEvent& e);
    static void PushKey(Key key);
    static void DispatchFrame();
    static void Reset();

    // The rule against taps that go through a closing panel: called when a
    // panel closes or the screen changes. When a finger is down or was let
    // go in the last kShieldSeconds (a tap made the change), the touches
    // down now end there and new presses reach nothing for kShieldSeconds.
    static constexpr float kShieldSeconds = 0.3f;
    static void ShieldAfterChange();
    static bool Shielding();
};

}  // namespace vp
