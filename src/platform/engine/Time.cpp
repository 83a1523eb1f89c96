#include "platform/engine/Time.h"

#include <random>

namespace vp {
namespace {
std::mt19937_64& Gen() {
    static std::mt19937_64 gen{20261223};
    return gen;
}
}  // namespace

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(Gen());
}

float Random::Value() {
    std::uniform_real_distribution<float> d(0.f, 1.f);
    return d(Gen());
}

void Random::Seed(uint64_t seed) { Gen().seed(seed); }

}  // namespace vp
