#pragma once
// The app state shared between scenes: plain static fields that live for the
// whole run and are lost when it ends. What must survive a restart is in the
// preference store.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/DataBase.h"
#include "core/PhotoCategory.h"
#include "core/PhotoInfo.h"
#include "platform/math/Math.h"
#include "platform/engine/Ref.h"
#include "platform/render/Texture.h"

using PhotoList = std::vector<PhotoInfoPtr>;
using PhotoListPtr = std::shared_ptr<PhotoList>;

struct Static_Val {
    static inline std::shared_ptr<DataBase> DB;  // null until the main menu has loaded it
    static inline bool EditMode = false;
    static inline int LastImage = -1;
    static inline PhotoInfoPtr SelectedDefPhoto;
    // The saved own photo that the recorder opens for editing, once.
    static inline PhotoInfoPtr PhotoToEdit;
    static inline bool EnableRecodBackButton = false;
    static inline PhotoCategory SelectedCategory = PhotoCategory::None;
    // Shared with the player, which walks this very list.
    static inline PhotoListPtr SelectedCategoryPhotos = std::make_shared<PhotoList>();
    static inline vp::TexturePtr CapturedImage;

    // Where LogEvent sends names: the analytics service registers itself
    // here (core knows nothing of services). `life` ends the registration
    // when its owner goes away; an empty sink unregisters.
    using EventSink = std::function<void(const std::string& name)>;
    static void SetEventSink(std::weak_ptr<void> life, EventSink sink);
    static bool HasEventSink();

    // (Value - ValueMin) * (TargetMax - TargetMin) / (ValueMax - ValueMin) + TargetMin, unclamped.
    static float Map(float Value, float ValueMin, float ValueMax, float TargetMin, float TargetMax);

    // Logs an analytics event through the registered sink; without one the
    // name goes to the debug log so that nothing is silently lost. An event
    // that names the child's age band or gender is dropped while preference
    // "GDPR" is not 1 (see ChildEvents.h).
    static void LogEvent(const std::string& name);

    // Back to the values at process start (tests).
    static void Reset();

private:
    static inline std::weak_ptr<void> sinkLife_;
    static inline EventSink sink_;
    static inline bool saidNoConsent_ = false;
};
