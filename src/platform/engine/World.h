#pragma once
// The world: the loaded scene's root objects, objects that survive scene
// changes, the registry of scene builders, the lifecycle queues (awake,
// start, destroy) and the scheduler of delayed calls and routines.
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

namespace vp {

class Component;

// Returned by LoadSceneAsync; done once the scene has been built.
class SceneLoadOperation {
public:
    bool IsDone() const { return *done_; }
    const SceneLoadOperation* operator->() const { return this; }
    std::shared_ptr<bool> done_ = std::make_shared<bool>(false);
};

class World {
public:
    using SceneBuilder = std::function<void()>;

    static World& Get();

    // Scenes are built in code; a builder creates the objects of one scene.
    void RegisterScene(const std::string& name, SceneBuilder builder);
    bool HasScene(const std::string& name) const;
    // Every registered scene's name, in name order.
    std::vector<std::string> SceneNames() const;
    // The change happens at the end of the frame (EndFrame), wherever it is
    // asked for: input handlers, builders and Awake included, so that nothing
    // the caller is still walking is freed under it. Unknown names log an
    // error and change nothing.
    void LoadScene(const std::string& name);
    SceneLoadOperation LoadSceneAsync(const std::string& name);
    const std::string& ActiveSceneName() const { return activeScene_; }
    void DontDestroyOnLoad(GameObject* root);

    // One frame's behaviour: starts, updates, delayed calls, routines,
    // LateUpdate, then EndFrame. Time must already be set.
    void StepBehaviour();
    // The frame boundary: frees what was destroyed, then builds a pending
    // scene (and frees what its Awakes destroyed). Start-up code and tests
    // call it after asking for the first scene outside any frame.
    void EndFrame();
    // Hooks run every frame after the routines and before LateUpdate (the
    // animator and the layout pass use it).
    void AddFrameHook(std::function<void()> hook) { hooks_.push_back(std::move(hook)); }

    const std::vector<std::shared_ptr<GameObject>>& roots() const { return roots_; }
    // Destroys everything at once, persistent objects included (exit, tests).
    // Never from inside a frame.
    void Clear();

    // Used by the object tree and components.
    void AddRoot(std::shared_ptr<GameObject> obj);
    void RemoveRoot(GameObject* obj);
    void QueueDestroy(GameObject* obj);
    void QueueDestroy(Component* comp);
    void ComponentAdded(Component* comp);
    void ObjectActivated(GameObject* obj);
    bool building() const { return buildDepth_ > 0; }
    void BeginBuild() { ++buildDepth_; }
    void EndBuild();

    // Scheduler.
    void AddInvoke(Component* owner, const std::string& name, float delay, std::function<void()> fn);
    void CancelInvokes(Component* owner, const std::string* name);
    bool IsInvoking(const Component* owner, const std::string& name) const;
    RoutineHandle AddRoutine(Component* owner, std::string name, Routine::Handle h);
    void StopRoutines(Component* owner, const std::string* name);
    void StartNested(Routine::Handle h);  // from a running routine's co_await

    // What the frame loop needs to let a still screen sleep (WorldIdle.cpp):
    // whether some routine or a pending scene change wants the next frame,
    // and the scaled time of the earliest delayed call or timed wait.
    bool WantsNextFrame() const;
    // A scene asked for that the gate has not let through yet.
    bool SceneLoadPending() const { return !pendingScene_.empty(); }
    float NextTimerAt() const;  // +infinity when nothing is scheduled

    // Asked before a requested scene is built; while it returns false the
    // current scene keeps running and the change waits (assets still loading).
    using SceneGate = std::function<bool(const std::string& name)>;
    void SetSceneGate(SceneGate gate) { sceneGate_ = std::move(gate); }
    const std::string& pendingScene() const { return pendingScene_; }

private:
    struct InvokeEntry {
        std::weak_ptr<void> life;
        Component* owner;
        std::string name;
        float due;
        uint64_t seq;
        std::function<void()> fn;
    };
    struct RoutineEntry {
        std::weak_ptr<void> life;
        Component* owner;
        std::string name;
        Routine::Handle handle;
        uint64_t lastFrame = 0;
        // Resumed and not yet suspended again (nested routines resume inside
        // their parent's resume). A stop then only marks it, and its frame is
        // freed once it suspends.
        bool running = false;
        bool stopped = false;
    };

    void DoLoadScene(const std::string& name);
    void FlushDestroys();
    void AwakeComponent(Component* c);
    bool OwnerLive(const std::weak_ptr<void>& life, Component* owner) const;
    bool ResumeRoutine(RoutineEntry& e);  // false when it ended
    void RunStarts();
    void RunUpdates(bool late);
    void RunInvokes();
    void RunRoutines();

    std::vector<std::shared_ptr<GameObject>> roots_;
    std::map<std::string, SceneBuilder> scenes_;
    std::string activeScene_;
    std::string pendingScene_;
    std::vector<std::shared_ptr<bool>> pendingDone_;
    std::vector<std::weak_ptr<Component>> awakeQueue_;
    std::vector<std::weak_ptr<Component>> startQueue_;
    std::vector<std::shared_ptr<GameObject>> destroyObjs_;
    std::vector<std::shared_ptr<Component>> destroyComps_;
    std::vector<InvokeEntry> invokes_;
    std::list<RoutineEntry> routines_;
    std::vector<std::function<void()>> hooks_;
    uint64_t invokeSeq_ = 0;
    int buildDepth_ = 0;
    RoutineEntry* running_ = nullptr;
    SceneGate sceneGate_;
};

}  // namespace vp
