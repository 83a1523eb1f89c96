// Supports mono and stereo (and the other channel counts libvorbis maps) at
// the rates its VBR modes cover, 8 to 192 kHz. No tags beyond the encoder's.
#include "platform/audio/VorbisEncode.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace vp {
namespace {

// The page points into memory owned by the ogg stream and is only good until the next call on it,
// so both parts are copied at once.
void AppendPage(std::vector<uint8_t>& out, const ogg_page& og) {
    out.insert(out.end(), og.header, og.header + og.header_len);
    out.insert(out.end(), og.body, og.body + og.body_len);
}

}  // namespace

std::vector<uint8_t> EncodeOggVorbis(const AudioClip& clip, float quality, uint32_t serial, std::string* error) {
    std::vector<uint8_t> out;
    const int channels = clip.channels();
    if (channels <= 0 || clip.frequency() <= 0) {
        if (error) *error = "clip has no channels or no frequency";
        return out;
    }
    vorbis_info vi;
    vorbis_info_init(&vi);
    // Even a refused format needs vorbis_info_clear, as the info was already initialised.
    if (vorbis_encode_init_vbr(&vi, channels, clip.frequency(), std::clamp(quality, -0.1f, 1.f)) != 0) {
        vorbis_info_clear(&vi);
        if (error) *error = "encoder does not support " + std::to_string(channels) + " channels at " +
                            std::to_string(clip.frequency()) + " Hz";
        return out;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // The top bit is masked off to fit a non-negative int, so two serials that differ only there
    // name the same stream.
    ogg_stream_init(&os, int(serial & 0x7fffffff));

    ogg_packet header, comments, codebooks;
    // A decoder needs these three packets, in this order, before any audio.
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page og;
    // The headers go on pages of their own, as players expect.
    while (ogg_stream_flush(&os, &og)) AppendPage(out, og);

    const std::vector<float>& data = clip.data();
    const size_t frames = clip.samples();
    constexpr size_t kChunk = 4096;
    bool eos = false;
    // Moves whatever the encoder has ready from blocks to packets to pages. Packets gather until a
    // page is full, so a call may append nothing; the packet marked as the last one forces out the
    // final page.
    auto drain = [&] {
        ogg_packet op;
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (!eos && ogg_stream_pageout(&os, &og)) {
                    AppendPage(out, og);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
    };
    for (size_t at = 0; at < frames; at += kChunk) {
        size_t n = std::min(kChunk, frames - at);
        // libvorbis wants one array per channel, so the samples are split here: for stereo, the
        // second chunk's first right sample is data[4096 * 2 + 1].
        float** buf = vorbis_analysis_buffer(&vd, int(n));
        for (size_t i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c) buf[c][i] = data[(at + i) * size_t(channels) + size_t(c)];
        vorbis_analysis_wrote(&vd, int(n));
        drain();
    }
    vorbis_analysis_wrote(&vd, 0);  // end of stream
    // Without this last round the audio still held inside the encoder and the closing page would
    // be lost.
    drain();

    // The block and the analysis state refer to the info, so the info is cleared last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

}  // namespace vp
