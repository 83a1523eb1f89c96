#include "platform/engine/FrameTiming.h"

#include <algorithm>
#include <deque>

namespace vp {
namespace {
std::deque<FrameRecord>& Kept() {
    static std::deque<FrameRecord> frames;
    return frames;
}
}  // namespace

void FrameTiming::Record(double workMs, bool drawn, const std::string& scene) {
    auto& k = Kept();
    k.push_back({count_++, workMs, drawn, scene});
    if (k.size() > kKept) k.pop_front();
}

std::vector<FrameRecord> FrameTiming::Recent() { return {Kept().begin(), Kept().end()}; }

double FrameTiming::LongestSince(uint64_t since) {
    double longest = 0;
    for (auto& f : Kept())
        if (f.index >= since) longest = std::max(longest, f.workMs);
    return longest;
}

void FrameTiming::Clear() {
    Kept().clear();
    count_ = 0;
}

}  // namespace vp
