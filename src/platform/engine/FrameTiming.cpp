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

void FrameTiming::Record(const FrameRecord& frame) {
    auto& k = Kept();
    k.push_back(frame);
    k.back().index = count_++;
    if (k.size() > kKept) k.pop_front();
}

std::vector<FrameRecord> FrameTiming::Recent() { return {Kept().begin(), Kept().end()}; }

double FrameTiming::LongestSince(uint64_t since, bool withPresent) {
    double longest = 0;
    for (auto& f : Kept())
        if (f.index >= since) longest = std::max(longest, f.workMs + (withPresent ? f.presentMs : 0));
    return longest;
}

void FrameTiming::Clear() {
    Kept().clear();
    count_ = 0;
}

}  // namespace vp
