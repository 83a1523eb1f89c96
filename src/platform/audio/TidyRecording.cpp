/*
 * Cuts a recording to the hold time plus a tail, drops the silence before the voice, evens the
 * loudness and fades both ends. TidyClip counts in frames and multiplies by the channel count to
 * index the interleaved samples. The gain is worked out on the cut piece before the fades, so
 * neither the removed silence nor the fades affect the measurement.
 */
#include "platform/audio/TidyRecording.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/Loudness.h"

namespace vp {
namespace {

// The bounds index interleaved samples, so the channels are measured together. An empty or
// all-zero range gives -200, because the logarithm of 0 is not finite.
float WindowDb(const std::vector<float>& d, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += double(d[i]) * d[i];
    double rms = to > from ? std::sqrt(sum / double(to - from)) : 0;
    return rms > 0 ? float(20 * std::log10(rms)) : -200.f;
}

}  // namespace

vp::AudioClipPtr TidyClip(const vp::AudioClip& clip, float hold, const TidyOptions& o) {
    const int ch = std::max(1, clip.channels());
    const int rate = std::max(1, clip.frequency());
    const std::vector<float>& in = clip.data();
    const size_t frames = clip.samples();

    size_t end = std::min(frames, size_t(std::max(0.f, hold + o.tail) * float(rate)));
    const size_t win = std::max<size_t>(1, size_t(rate) / 100);
    // The first window that is not silence, a little before it.
    size_t start = end;
    for (size_t f = 0; f + win <= end; f += win)
        if (WindowDb(in, f * size_t(ch), (f + win) * size_t(ch)) > o.silenceDb) {
            start = f;
            break;
        }
    if (start == end) start = 0;  // no voice: keep the hold as it is
    // Comparing first keeps the unsigned subtraction from wrapping when the voice begins within
    // the pre-roll.
    start = start > size_t(o.preRoll * float(rate)) ? start - size_t(o.preRoll * float(rate)) : 0;

    std::vector<float> out(in.begin() + std::ptrdiff_t(start * size_t(ch)), in.begin() + std::ptrdiff_t(end * size_t(ch)));
    const size_t n = end - start;

    // Even the loudness; the peak ceiling and the gain cap win over the target.
    vp::AudioClip cut(clip.name(), rate, ch, out);
    if (auto lufs = vp::IntegratedLoudness(cut)) {
        // With the default options a clip at -30 LUFS gets 14 dB; one at -50 would need 34 and
        // gets 24. Louder clips than the target are turned down.
        double gainDb = std::min(double(o.maxGainDb), o.targetLufs - *lufs);
        double gain = std::pow(10.0, gainDb / 20);
        float peak = vp::SamplePeak(cut);
        // A peak of 0.5 with a gain of 4 would reach 2, so the gain drops to 0.89 / 0.5 = 1.78.
        if (peak > 0 && peak * gain > o.peakCeiling) gain = o.peakCeiling / peak;
        for (float& v : out) v = float(v * gain);
    }

    const size_t fin = std::min(n, size_t(o.fadeIn * float(rate)));
    const size_t fout = std::min(n, size_t(o.fadeOut * float(rate)));
    for (size_t f = 0; f < fin; ++f)
        for (int c = 0; c < ch; ++c) out[f * size_t(ch) + size_t(c)] *= float(f) / float(fin);
    for (size_t f = 0; f < fout; ++f)
        for (int c = 0; c < ch; ++c) out[(n - 1 - f) * size_t(ch) + size_t(c)] *= float(f) / float(fout);
    return std::make_shared<vp::AudioClip>(clip.name(), rate, ch, std::move(out));
}

}  // namespace vp
