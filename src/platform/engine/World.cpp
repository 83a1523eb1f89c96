/*
 * Runs the life of scene objects frame by frame: waking, starting and updating components, firing
 * delayed calls, resuming coroutines and swapping scenes. Components that wake join the start
 * queue and get updates once started; during a build they wait in the awake queue first.
 * Destruction and scene changes are queued when asked for, and EndFrame carries them out, destroys
 * first, so that code still on the stack keeps its objects. Delayed calls and routines hold a weak
 * pointer beside the raw owner, and test it before the owner is read.
 */
#include "platform/engine/World.h"

#include <algorithm>

#include "platform/engine/Component.h"
#include "platform/engine/Input.h"
#include "platform/engine/Time.h"
#include "platform/engine/Wiring.h"
#include "platform/log/Log.h"

namespace vp {
namespace {
// Frame times are sums of float steps; a wait of 1.3 s must not slip a frame
// because 78 additions of 1/60 came out a hair short.
constexpr float kTimeSlack = 1e-4f;
}  // namespace

World& World::Get() {
    static World world;
    return world;
}

void World::RegisterScene(const std::string& name, SceneBuilder builder) {
    scenes_[name] = std::move(builder);
}

bool World::HasScene(const std::string& name) const { return scenes_.count(name) > 0; }

std::vector<std::string> World::SceneNames() const {
    std::vector<std::string> names;
    for (const auto& [name, builder] : scenes_) names.push_back(name);
    return names;
}

void World::LoadScene(const std::string& name) {
    if (!HasScene(name)) {
        Log::Error("Scene '" + name + "' couldn't be loaded: no scene of that name is built into the app");
        return;
    }
    pendingScene_ = name;
}

SceneLoadOperation World::LoadSceneAsync(const std::string& name) {
    SceneLoadOperation op;
    if (!HasScene(name)) {
        Log::Error("Scene '" + name + "' couldn't be loaded: no scene of that name is built into the app");
        return op;
    }
    // Built at the end of this frame, like a load that finishes on the next one.
    pendingScene_ = name;
    pendingDone_.push_back(op.done_);
    return op;
}

void World::DoLoadScene(const std::string& name) {
    auto roots = roots_;
    for (auto& r : roots)
        if (!r->persistent_ && !r->destroyed_) GameObject::Destroy(r.get());
    FlushDestroys();
    // Set before the build, so that builders and wire faults found while waking carry the new
    // scene's name.
    activeScene_ = name;
    Log::Info("Scene loaded: " + name);
    size_t faultsBefore = WiringFaults().size();
    BeginBuild();
    scenes_[name]();
    EndBuild();
    // Counted after EndBuild, since the components wake there and their wires are checked then: 2
    // faults before and 5 after mean 3 from this build.
    if (size_t faults = WiringFaults().size() - faultsBefore)
        Log::Error("Scene '" + name + "' was built with " + std::to_string(faults) +
                   " missing wire(s); the controllers that lack one are switched off");
}

void World::DontDestroyOnLoad(GameObject* obj) {
    GameObject* root = obj;
    while (root && root->parent_) root = root->parent_;
    // DoLoadScene looks at roots alone, so the mark goes on the topmost parent and its whole tree
    // survives.
    if (root) root->persistent_ = true;
}

void World::Clear() {
    pendingScene_.clear();
    auto roots = roots_;
    for (auto& r : roots) GameObject::Destroy(r.get());
    FlushDestroys();
    invokes_.clear();
    // The entries hold bare coroutine handles, so emptying the list would not free their frames.
    for (auto& e : routines_)
        if (e.handle) e.handle.destroy();
    routines_.clear();
    awakeQueue_.clear();
    startQueue_.clear();
    // Cleared a second time because an OnDestroy run by the flush may have asked for a scene.
    pendingScene_.clear();
    pendingDone_.clear();
    activeScene_.clear();
}

void World::AddRoot(std::shared_ptr<GameObject> obj) { roots_.push_back(std::move(obj)); }

void World::RemoveRoot(GameObject* obj) {
    roots_.erase(std::remove_if(roots_.begin(), roots_.end(),
                                [&](auto& r) { return r.get() == obj; }),
                 roots_.end());
}

// Never freed here: the caller (an input handler, an Awake, a loop over
// children) may still hold the object. EndFrame and Clear free the queue.
void World::QueueDestroy(GameObject* obj) { destroyObjs_.push_back(obj->shared_from_this()); }

void World::QueueDestroy(Component* comp) { destroyComps_.push_back(comp->shared_from_this()); }

namespace {
void SendDestroy(GameObject* o) {
    for (auto& ch : o->children()) SendDestroy(ch.get());
    for (auto& c : o->components()) c->OnDestroy();
}
}  // namespace

void World::FlushDestroys() {
    // OnDestroy may destroy more objects; loop until the queues stay empty.
    while (!destroyObjs_.empty() || !destroyComps_.empty()) {
        // Moved out first, so an OnDestroy that queues more fills a fresh list instead of the one
        // being walked. Components go before objects: one queued along with its object has left
        // the object's list by the time SendDestroy walks it, and is not told twice.
        auto comps = std::move(destroyComps_);
        destroyComps_.clear();
        for (auto& c : comps) {
            GameObject* o = c->owner_;
            c->OnDestroy();
            if (o) {
                auto& v = o->components_;
                v.erase(std::remove(v.begin(), v.end(), c), v.end());
            }
        }
        auto objs = std::move(destroyObjs_);
        destroyObjs_.clear();
        for (auto& o : objs) {
            SendDestroy(o.get());
            if (o->parent_) {
                auto& v = o->parent_->children_;
                v.erase(std::remove(v.begin(), v.end(), o), v.end());
                o->parent_ = nullptr;
            } else {
                RemoveRoot(o.get());
            }
        }
    }
}

void World::ComponentAdded(Component* comp) {
    // During a build, waking waits for EndBuild, so the builder can set fields after adding the
    // component. Outside a build, a component on an inactive object waits for ObjectActivated.
    if (building()) {
        awakeQueue_.push_back(comp->weak_from_this());
        return;
    }
    if (comp->owner_->activeInHierarchy()) AwakeComponent(comp);
}

void World::AwakeComponent(Component* c) {
    if (c->awoken_ || c->destroyed_) return;
    // Set before any callback, so an Awake that activates its own object cannot wake the component
    // a second time.
    c->awoken_ = true;
    // A controller with a missing wire stays switched off (CheckWires logs it).
    if (!c->CheckWiring()) return;
    c->Awake();
    // Awake may have destroyed the component or switched its object off. If it is off,
    // enabledSeen_ stays false and ObjectActivated sends OnEnable later.
    if (!c->destroyed_ && c->owner_ && c->owner_->activeInHierarchy()) {
        c->enabledSeen_ = true;
        c->OnEnable();
    }
    if (!c->started_) startQueue_.push_back(c->weak_from_this());
}

void World::EndBuild() {
    // Builds may nest, and components wake when the outermost one ends: at depth 2 the first
    // EndBuild leaves 1 and returns.
    if (--buildDepth_ > 0) return;
    auto queue = std::move(awakeQueue_);
    awakeQueue_.clear();
    for (auto& w : queue) {
        auto c = w.lock();
        if (c && c->owner_ && c->owner_->activeInHierarchy()) AwakeComponent(c.get());
    }
}

void World::ObjectActivated(GameObject* obj) {
    if (building()) {
        for (auto& c : obj->components_) awakeQueue_.push_back(c);
    } else {
        for (auto& c : obj->components_) {
            if (!c->awoken_) {
                AwakeComponent(c.get());
            } else if (!c->enabledSeen_) {
                c->enabledSeen_ = true;
                c->OnEnable();
                if (!c->started_) startQueue_.push_back(c);
            }
        }
    }
    for (auto& ch : obj->children_)
        if (ch->active_) ObjectActivated(ch.get());
}

void World::RunStarts() {
    // Starts may add components (and so more starts): run until none is left
    // for this frame.
    for (int guard = 0; guard < 8 && !startQueue_.empty(); ++guard) {
        auto queue = std::move(startQueue_);
        startQueue_.clear();
        for (auto& w : queue) {
            auto c = w.lock();
            // The same component can be queued twice, by AwakeComponent and by ObjectActivated;
            // started_ drops the second entry.
            if (!c || c->started_ || c->destroyed_) continue;
            if (!c->isActiveAndEnabled()) {
                startQueue_.push_back(w);  // starts once it becomes active
                continue;
            }
            c->started_ = true;
            c->Start();
        }
        // Inactive components put back above keep the queue from emptying; without this test they
        // would use up the remaining rounds for nothing.
        bool anyActive = false;
        for (auto& w : startQueue_)
            if (auto c = w.lock(); c && c->isActiveAndEnabled()) anyActive = true;
        if (!anyActive) break;
    }
}

namespace {
void Collect(GameObject* o, std::vector<std::shared_ptr<Component>>& out) {
    if (!o->activeSelf() || o->destroyed()) return;
    for (auto& c : o->components()) out.push_back(c);
    for (auto& ch : o->children()) Collect(ch.get(), out);
}
}  // namespace

void World::RunUpdates(bool late) {
    // A snapshot of shared pointers, so an update may add or destroy components without upsetting
    // the walk. The flags are tested again for each one, as an earlier update may have changed
    // them.
    std::vector<std::shared_ptr<Component>> list;
    list.reserve(256);
    auto roots = roots_;
    for (auto& r : roots) Collect(r.get(), list);
    for (auto& c : list) {
        if (!c->started_ || c->destroyed_ || !c->enabled || !c->owner_ ||
            !c->owner_->activeInHierarchy())
            continue;
        if (late)
            c->LateUpdate();
        else
            c->Update();
    }
}

bool World::OwnerLive(const std::weak_ptr<void>& life, Component* owner) const {
    // The weak pointer must be tested first, since the raw owner dangles once it has expired. The
    // component's own enabled flag is not looked at, so switching that off leaves its delayed
    // calls and routines going.
    return !life.expired() && !owner->destroyed_ && owner->owner_ &&
           owner->owner_->activeInHierarchy();
}

void World::AddInvoke(Component* owner, const std::string& name, float delay,
                      std::function<void()> fn) {
    invokes_.push_back({owner->weak_from_this(), owner, name, Time::time() + delay, invokeSeq_++,
                        std::move(fn)});
}

void World::CancelInvokes(Component* owner, const std::string* name) {
    invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(),
                                  [&](const InvokeEntry& e) {
                                      return e.owner == owner && (!name || e.name == *name);
                                  }),
                   invokes_.end());
}

bool World::IsInvoking(const Component* owner, const std::string& name) const {
    for (auto& e : invokes_)
        if (e.owner == owner && e.name == name && !e.life.expired()) return true;
    return false;
}

void World::RunInvokes() {
    float now = Time::time() + kTimeSlack;
    // Taken out before any is called, so a call that schedules itself again with no delay lands in
    // invokes_ and waits for the next frame instead of looping here.
    std::vector<InvokeEntry> due;
    for (auto it = invokes_.begin(); it != invokes_.end();) {
        if (it->due <= now) {
            due.push_back(std::move(*it));
            it = invokes_.erase(it);
        } else {
            ++it;
        }
    }
    std::sort(due.begin(), due.end(), [](auto& a, auto& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    // Tested just before each call, as an earlier one may have destroyed the owner. A due call
    // whose owner is inactive is dropped, not put off.
    for (auto& e : due)
        if (OwnerLive(e.life, e.owner) && e.fn) e.fn();
}

RoutineHandle World::AddRoutine(Component* owner, std::string name, Routine::Handle h) {
    // Taken before the first resume, which may run the routine to its end and free the promise.
    auto done = h.promise().doneFlag;
    routines_.push_back({owner->weak_from_this(), owner, std::move(name), h, Time::frameCount()});
    auto it = std::prev(routines_.end());
    if (!ResumeRoutine(*it)) routines_.erase(it);
    return RoutineHandle(done);
}

void World::StartNested(Routine::Handle h) {
    if (!running_) {
        h.destroy();
        return;
    }
    const RoutineEntry& parent = *running_;
    // Takes the parent's owner and name, so stopping the parent by name stops this one too.
    routines_.push_back({parent.life, parent.owner, parent.name, h, Time::frameCount()});
    auto it = std::prev(routines_.end());
    RoutineEntry* saved = running_;
    if (!ResumeRoutine(*it)) routines_.erase(it);
    running_ = saved;
}

bool World::ResumeRoutine(RoutineEntry& e) {
    RoutineEntry* saved = running_;
    running_ = &e;
    e.lastFrame = Time::frameCount();
    auto& p = e.handle.promise();
    // Drops the wait just finished. The routine may set a new one before it suspends; with neither
    // set, RunRoutines takes it as a wait for the next frame.
    p.ready = nullptr;
    p.resumeAt = -1;
    e.running = true;
    e.handle.resume();
    e.running = false;
    running_ = saved;
    if (e.handle.done() || e.stopped) {
        e.handle.destroy();
        e.handle = {};
        return false;
    }
    return true;
}

void World::StopRoutines(Component* owner, const std::string* name) {
    for (auto& e : routines_) {
        if (e.owner == owner && (!name || e.name == *name) && e.handle && !e.stopped) {
            *e.handle.promise().doneFlag = true;
            if (e.running) {
                // A routine stopping itself (or its parent): its frame is in
                // use until it suspends; ResumeRoutine frees it then.
                e.stopped = true;
                continue;
            }
            e.handle.destroy();
            e.handle = {};
        }
    }
    // Entries being resumed further up the stack stay in the list.
    routines_.remove_if([](const RoutineEntry& e) { return !e.handle && !e.running; });
}

void World::RunRoutines() {
    uint64_t frame = Time::frameCount();
    float now = Time::time() + kTimeSlack;
    // Bounds the pass, so routines that start others cannot stretch it without end. A list keeps
    // the iterator valid while a resumed routine adds or stops others.
    size_t n = routines_.size();
    auto it = routines_.begin();
    for (size_t i = 0; i < n && it != routines_.end(); ++i) {
        auto& e = *it;
        if (!e.handle || e.stopped) {
            if (e.handle) e.handle.destroy();
            it = routines_.erase(it);
            continue;
        }
        // An inactive owner ends the routine for good; it does not go on when the object comes
        // back.
        if (!OwnerLive(e.life, e.owner)) {
            *e.handle.promise().doneFlag = true;
            e.handle.destroy();
            it = routines_.erase(it);
            continue;
        }
        auto& p = e.handle.promise();
        bool ready;
        // Three kinds of wait: a time, a condition asked once per frame, or just the next frame,
        // where a routine last resumed in frame 41 is ready in 42.
        if (p.resumeAt >= 0)
            ready = now >= p.resumeAt;
        else if (p.ready)
            ready = p.ready();
        else
            ready = e.lastFrame < frame;
        if (ready && e.lastFrame == frame && p.resumeAt < 0 && !p.ready) ready = false;
        if (ready && !ResumeRoutine(e)) {
            it = routines_.erase(it);
            continue;
        }
        ++it;
    }
}

void World::StepBehaviour() {
    RunStarts();
    RunUpdates(false);
    RunInvokes();
    RunRoutines();
    for (auto& h : hooks_) h();
    RunUpdates(true);
    EndFrame();
}

void World::EndFrame() {
    FlushDestroys();
    // A scene change waits while the gate says its assets are not ready; a
    // load asked for while this one builds waits for the next frame's end.
    if (pendingScene_.empty() || (sceneGate_ && !sceneGate_(pendingScene_))) return;
    // Emptied before the build, so a LoadScene from a builder or an Awake stays pending for the
    // next EndFrame.
    std::string name = std::exchange(pendingScene_, {});
    auto done = std::move(pendingDone_);
    pendingDone_.clear();
    DoLoadScene(name);
    FlushDestroys();
    // A tap that changed the screen ends there, and so do its quick repeats.
    Input::ShieldAfterChange();
    for (auto& d : done) *d = true;
}

}  // namespace vp
