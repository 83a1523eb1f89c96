#pragma once
// The app state shared between scenes: plain static fields that live for the
// whole run and are lost when it ends. What must survive a restart is in the
// preference store.
#include <memory>
#include <string>
#include <vector>

#include "core/DataBase.h"
#include "core/PhotoCategory.h"
#include "core/PhotoInfo.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/render/Texture.h"

class Analytics;
namespace vp {
class WebCamTexture;
}

using PhotoList = std::vector<PhotoInfoPtr>;
using PhotoListPtr = std::shared_ptr<PhotoList>;

struct Static_Val {
    static inline std::shared_ptr<DataBase> DB;  // null until the main menu has loaded it
    static inline bool EditMode = false;
    static inline int LastImage = -1;
    static inline PhotoInfoPtr SelectedDefPhoto;
    static inline bool EnableRecodBackButton = false;
    static inline PhotoCategory SelectedCategory = PhotoCategory::None;
    // Shared with the player, which walks this very list.
    static inline PhotoListPtr SelectedCategoryPhotos = std::make_shared<PhotoList>();
    static inline vp::TexturePtr CapturedImage;

    // The one analytics component; empty when it does not exist.
    static Analytics* Firebase();
    static void SetFirebase(Analytics* a);

    // (Value - ValueMin) * (TargetMax - TargetMin) / (ValueMax - ValueMin) + TargetMin, unclamped.
    static float Map(float Value, float ValueMin, float ValueMax, float TargetMin, float TargetMax);

    // Logs an analytics event when the analytics component exists; without it
    // the name goes to the debug log so that nothing is silently lost.
    static void LogEvent(const std::string& name);

    // Mirrors of a picture as colour arrays (rows as in the picture), the
    // array's way back to a picture, and the camera preview's picture
    // (shared with the camera, not copied). In sources/TextureBridges.cpp.
    static std::vector<vp::Color> FlipTextureHorizontaltoColor(const vp::Image& original);
    static std::vector<vp::Color> FlipTextureVerticaltoColor(const vp::Image& original);
    static vp::Image ColorsToImage(const std::vector<vp::Color>& colors, int width, int height);
    static vp::TexturePtr ToTexture2D(const vp::WebCamTexture& texture);

    // Back to the values at process start (tests).
    static void Reset();

private:
    static inline vp::Ref<Analytics> firebase_;
};
