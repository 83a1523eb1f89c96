#pragma once
// What a spot tells the screen that plays it (the player's controller). The
// spot names no screen: the recorder shows its spots with no host.
#include <memory>
#include <vector>

#include "core/PhotoInfo.h"
#include "platform/engine/Ref.h"

class HighlightCode;

class SpotHost {
public:
    virtual ~SpotHost() = default;
    // The host of the spots on show while it lives, else null.
    static SpotHost* Current() { return alive_.expired() ? nullptr : current_; }

    // A tap on a spot: the hint waits again, the first-play guide moves on.
    virtual void SpotListened(HighlightCode& spot) = 0;
    // Each frame while a spot's clip plays.
    virtual void SpotPlaying() = 0;
    // A spot bursts as its clip ends.
    virtual void SpotBurst() = 0;
    // The first-play guide's last step, a while after a tap.
    virtual void SpotGuideLastStep() = 0;
    // The spots on show, and the photo they belong to.
    virtual const std::vector<vp::Ref<HighlightCode>>& Spots() const = 0;
    virtual PhotoInfoPtr SpotsPhoto() const = 0;

protected:
    // `alive` is the host's own lifetime (its component's weak_from_this).
    static void SetCurrent(SpotHost* host, std::weak_ptr<const void> alive) {
        current_ = host;
        alive_ = std::move(alive);
    }
    static void ClearCurrent(const SpotHost* host) {
        if (current_ != host) return;
        current_ = nullptr;
        alive_.reset();
    }

private:
    static inline SpotHost* current_ = nullptr;
    static inline std::weak_ptr<const void> alive_;
};
