#pragma once
// Drives a window's frame loop from a benchmark as a user would: runs it for
// a while or until something holds, and taps a named object (a press and a
// release, a frame each, at its centre on the screen).
#include <chrono>
#include <functional>
#include <string>

#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"

namespace bench {

class LoopDriver {
public:
    using Clock = std::chrono::steady_clock;
    explicit LoopDriver(vp::FrameLoop& loop) : loop_(loop) {}

    void RunFor(double seconds) {
        const auto end = Clock::now() + Span(seconds);
        while (Clock::now() < end) loop_.RunOnce();
    }
    bool RunUntil(const std::function<bool()>& done, double timeout) {
        const auto end = Clock::now() + Span(timeout);
        while (!done() && Clock::now() < end) loop_.RunOnce();
        return done();
    }
    static bool Active(const std::string& name) { return vp::GameObject::Find(name) != nullptr; }
    // False when no active object has that name.
    bool Tap(const std::string& name) {
        vp::GameObject* o = vp::GameObject::Find(name);
        if (!o) return false;
        const vp::Vec2 s = vp::Screen::CanvasToScreen(o->WorldRect().center);
        const float x = s.x, y = float(vp::Screen::height()) - s.y;
        vp::Input::Push({vp::PointerPhase::Down, 0, x, y, true});
        loop_.RunOnce();
        vp::Input::Push({vp::PointerPhase::Up, 0, x, y, true});
        loop_.RunOnce();
        return true;
    }

protected:
    static Clock::duration Span(double seconds) {
        return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    }
    vp::FrameLoop& loop_;
};

}  // namespace bench
