/*
 * Turns queued pointer events into callbacks on the components under the pointer, and keeps the
 * state that the polling calls read. DispatchFrame renews the one-frame flags, then passes the
 * queued events in order to Handle. A press picks its press and drag targets by raycast, and later
 * moves and the release go to those same targets. ShieldAfterChange cuts held pointers off from
 * their targets and makes Handle swallow new presses for a while.
 */
#include "platform/engine/Input.h"

#include <map>

#include "platform/engine/Component.h"
#include "platform/engine/IdleAnimations.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/engine/Graphic.h"
#include "platform/engine/Pointer.h"

namespace vp {
namespace {

// Entries stay after release, so the last position can still be read; down tells whether the
// pointer is held.
struct PointerState {
    bool down = false;
    bool touch = false;
    Vec2 screen;  // bottom-left origin
    Vec2 canvas;
    Vec2 pressCanvas;
    Ref<Component> press;  // component implementing PointerHandler
    Ref<Component> drag;
    bool dragging = false;
    bool eligibleForClick = false;
    bool swallowed = false;  // a touch that reaches nothing any more
};

std::vector<PointerEvent> g_queue;
std::map<int, PointerState> g_ptr;
bool g_mouseDownFrame = false, g_mouseUpFrame = false;
bool g_backQueued = false, g_backFrame = false;
// On the unscaled clock (realtimeSinceStartup), which fixed steps advance.
float g_lastPointer = -1e9f;
float g_shieldUntil = -1e9f;

// Cuts a pointer off from its targets without an up, exit or end-drag call. down is left alone, so
// a held finger still counts in touchCount.
void Swallow(PointerState& s) {
    s.swallowed = true;
    s.press.reset();
    s.drag.reset();
    s.dragging = false;
    s.eligibleForClick = false;
}

PointerHandler* AsHandler(Component* c) { return dynamic_cast<PointerHandler*>(c); }

// Walks in drawing order and lets later matches overwrite hit, so the topmost graphic wins.
// Children are tried even when p is outside their parent, since only a RectMask cuts them off.
void Raycast(GameObject* o, Vec2 p, const Rect* clip, GameObject*& hit) {
    if (!o->activeSelf() || o->destroyed()) return;
    Rect r = o->WorldRect();
    bool inside = r.Contains(p) && (!clip || clip->Contains(p));
    for (auto& c : o->components()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (g && g->enabled && g->raycastTarget && inside) hit = o;
    }
    Rect childClip;
    const Rect* cc = clip;
    if (o->GetComponent<RectMask>()) {
        childClip = clip ? clip->Intersect(r) : r;
        cc = &childClip;
    }
    for (auto& ch : o->children()) Raycast(ch.get(), p, cc, hit);
}

GameObject* RaycastAll(Vec2 p) {
    GameObject* hit = nullptr;
    auto roots = World::Get().roots();
    for (auto& r : roots) Raycast(r.get(), p, nullptr, hit);
    return hit;
}

// Climbs from the hit object, so a press on a child reaches a handler on its parent. Press and
// drag are looked up separately and may end at different components.
Component* FindHandler(GameObject* from, bool forDrag) {
    for (GameObject* o = from; o; o = o->parent()) {
        for (auto& c : o->components()) {
            auto* h = AsHandler(c.get());
            if (!h || !c->enabled) continue;
            if (forDrag ? h->AcceptsDrag() : h->AcceptsPress()) return c.get();
        }
    }
    return nullptr;
}

bool IsAncestorOrSelf(GameObject* a, GameObject* b) {
    for (GameObject* o = b; o; o = o->parent())
        if (o == a) return true;
    return false;
}

PointerData Data(int id, const PointerState& s, Vec2 delta) {
    PointerData d;
    d.pointerId = id;
    d.position = s.canvas;
    d.screenPosition = s.screen;
    d.delta = delta;
    d.pressPosition = s.pressCanvas;
    d.isTouch = s.touch;
    return d;
}

void Handle(const PointerEvent& e) {
    PointerState& s = g_ptr[e.id];
    // Flips y: at height 1080, 80 from the top becomes 1000 from the bottom, which is canvas y
    // 460.
    Vec2 screen{e.x, float(Screen::height()) - e.y};
    Vec2 canvas = Screen::ScreenToCanvas(screen);
    Vec2 delta = canvas - s.canvas;
    s.screen = screen;
    s.canvas = canvas;
    s.touch = e.touch;
    g_lastPointer = Time::realtimeSinceStartup();
    switch (e.phase) {
        case PointerPhase::Down: {
            // Set before the shield check, so polling code sees a swallowed press too.
            if (e.id == 0) g_mouseDownFrame = true;
            s.down = true;
            s.swallowed = false;
            if (Input::Shielding()) {
                // A tap of the burst that closed a panel: it reaches nothing.
                Swallow(s);
                break;
            }
            s.pressCanvas = canvas;
            s.dragging = false;
            s.eligibleForClick = true;
            GameObject* hit = RaycastAll(canvas);
            Component* ph = hit ? FindHandler(hit, false) : nullptr;
            Component* dh = hit ? FindHandler(hit, true) : nullptr;
            s.press = MakeRef(ph);
            s.drag = MakeRef(dh);
            if (KeyFocus* f = KeyFocus::Current(); f && f != dynamic_cast<KeyFocus*>(ph)) f->Unfocus();
            if (ph) {
                auto d = Data(e.id, s, {});
                AsHandler(ph)->OnPointerEnter(d);
                // Read again, because OnPointerEnter may have led to ShieldAfterChange, which
                // empties press.
                if (auto* p = s.press.get()) AsHandler(p)->OnPointerDown(d);
            }
            break;
        }
        case PointerPhase::Move: {
            if (!s.down || s.swallowed) break;
            Vec2 moved = canvas - s.pressCanvas;
            // Measured from the press point: (9, 7) is 11.4 units and still a click, (9, 8) is
            // 12.04 and starts a drag. Without a drag target the click stays possible at any
            // distance.
            if (!s.dragging && s.drag && moved.Length() > 12.f) {
                s.dragging = true;
                s.eligibleForClick = false;
                if (auto* d = s.drag.get()) AsHandler(d)->OnBeginDrag(Data(e.id, s, delta));
            }
            if (s.dragging)
                if (auto* d = s.drag.get()) AsHandler(d)->OnDrag(Data(e.id, s, delta));
            break;
        }
        case PointerPhase::Up: {
            if (e.id == 0) g_mouseUpFrame = true;
            if (!s.down) break;
            // Cleared before the callbacks: a click that calls ShieldAfterChange then swallows
            // other held pointers but not this one, which still gets its exit call.
            s.down = false;
            if (s.swallowed) {
                s.swallowed = false;
                break;
            }
            auto d = Data(e.id, s, delta);
            if (auto* p = s.press.get()) {
                AsHandler(p)->OnPointerUp(d);
                if (s.eligibleForClick) {
                    GameObject* hit = RaycastAll(canvas);
                    if (auto* p2 = s.press.get(); hit && p2 && IsAncestorOrSelf(p2->gameObject(), hit))
                        AsHandler(p2)->OnPointerClick(d);
                }
                if (auto* p3 = s.press.get()) AsHandler(p3)->OnPointerExit(d);
            }
            if (s.dragging)
                if (auto* dr = s.drag.get()) AsHandler(dr)->OnEndDrag(d);
            s.dragging = false;
            s.press.reset();
            s.drag.reset();
            break;
        }
    }
}
}  // namespace

int Input::touchCount() {
    int n = 0;
    for (auto& [id, s] : g_ptr)
        if (s.down) ++n;
    return n;
}

// Counts held pointers in id order, not press order: with 0 and 2 down, index 1 gives id 2. An
// index past the end gives fingerId -1.
Touch Input::GetTouch(int index) {
    int n = 0;
    for (auto& [id, s] : g_ptr) {
        if (!s.down) continue;
        if (n++ == index) return {id, s.screen};
    }
    return {-1, {}};
}

Vec2 Input::mousePosition() {
    auto it = g_ptr.find(0);
    return it == g_ptr.end() ? Vec2{} : it->second.screen;
}

bool Input::GetMouseButton(int b) {
    auto it = g_ptr.find(0);
    return b == 0 && it != g_ptr.end() && it->second.down;
}
bool Input::GetMouseButtonDown(int b) { return b == 0 && g_mouseDownFrame; }
bool Input::GetMouseButtonUp(int b) { return b == 0 && g_mouseUpFrame; }

void Input::Push(const PointerEvent& e) { g_queue.push_back(e); }
void Input::PushKey(Key) { g_backQueued = true; }
bool Input::GetKeyDown(Key) { return g_backFrame; }

void Input::DispatchFrame() {
    g_mouseDownFrame = g_mouseUpFrame = false;
    g_backFrame = g_backQueued;
    g_backQueued = false;
    // Taken out first, so an event pushed by a handler waits for the next frame instead of
    // changing the vector being walked.
    auto q = std::move(g_queue);
    g_queue.clear();
    if (!q.empty()) IdleAnimations::Touched();
    for (auto& e : q) Handle(e);
}

void Input::ShieldAfterChange() {
    const float now = Time::realtimeSinceStartup();
    bool fingerDown = false;
    for (auto& [id, s] : g_ptr) fingerDown = fingerDown || s.down;
    // A change that no tap made (a load that finished, a timer) shields nothing.
    if (!fingerDown && now - g_lastPointer > kShieldSeconds) return;
    // With the last pointer event at 10.0 and none held, a change at 10.2 shields until 10.5,
    // while one at 10.4 has already returned.
    g_shieldUntil = now + kShieldSeconds;
    for (auto& [id, s] : g_ptr)
        if (s.down) Swallow(s);
}

bool Input::Shielding() { return Time::realtimeSinceStartup() < g_shieldUntil; }

void Input::Reset() {
    g_lastPointer = g_shieldUntil = -1e9f;
    g_queue.clear();
    g_ptr.clear();
    g_mouseDownFrame = g_mouseUpFrame = false;
    g_backQueued = g_backFrame = false;
}

}  // namespace vp
