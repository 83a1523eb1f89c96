#include "platform/engine/Time.h"

#include <cmath>

namespace vp {
namespace {
std::mt19937_64& Gen() {
    static std::mt19937_64 gen{20261223};
    return gen;
}

// The engine's numbers are specified; the standard distributions are not
// (each C++ library maps them its own way), and a seed must draw the same
// questions in every build. These mappings are the ones GCC's library uses,
// so scripts written against the desktop draws keep working.
uint64_t MulHigh(uint64_t a, uint64_t b, uint64_t* low) {
    const uint64_t aLo = a & 0xffffffffu, aHi = a >> 32, bLo = b & 0xffffffffu, bHi = b >> 32;
    const uint64_t ll = aLo * bLo, lh = aLo * bHi, hl = aHi * bLo, hh = aHi * bHi;
    const uint64_t mid = (ll >> 32) + (lh & 0xffffffffu) + (hl & 0xffffffffu);
    *low = (mid << 32) | (ll & 0xffffffffu);
    return hh + (lh >> 32) + (hl >> 32) + (mid >> 32);
}
}  // namespace

uint64_t Random::Below(std::mt19937_64& gen, uint64_t bound) {
    // Multiply-and-shift with rejection of the few low words that would bias
    // the result (Lemire's method).
    uint64_t low = 0;
    uint64_t high = MulHigh(gen(), bound, &low);
    if (low < bound) {
        const uint64_t threshold = (0 - bound) % bound;
        while (low < threshold) high = MulHigh(gen(), bound, &low);
    }
    return high;
}

float Random::Unit(uint64_t word) {
    const float v = std::ldexp(float(word), -64);
    return v < 1.f ? v : std::nextafter(1.f, 0.f);
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const uint64_t span = uint64_t(int64_t(maxExclusive) - int64_t(minInclusive));
    return int(int64_t(minInclusive) + int64_t(Below(Gen(), span)));
}

float Random::Value() { return Unit(Gen()()); }

void Random::Seed(uint64_t seed) { Gen().seed(seed); }

}  // namespace vp
