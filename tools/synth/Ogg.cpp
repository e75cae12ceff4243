/*
 * Encodes a track's interleaved floats as Vorbis and writes them to disk as Ogg pages. Setup runs
 * in a fixed order, with the encoder ready before the file is opened. After the three header
 * packets, the main loop feeds chunks of frames to the analyser, drains its blocks into packets
 * and the packets into pages, and stops once the end of the stream is out.
 */
#include "Ogg.h"

#ifdef ORRIVALE_SYNTH_OGG

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "Track.h"

namespace {

// Owns the encoder's state, so every early return cleans up.
struct Encoder {
    vorbis_info vi{};
    vorbis_comment vc{};
    vorbis_dsp_state vd{};
    vorbis_block vb{};
    ogg_stream_state os{};
    // Each flag is set only after its init call succeeds, so the destructor clears just what was
    // set up.
    bool dsp = false, block = false, stream = false;
    Encoder() {
        vorbis_info_init(&vi);
        vorbis_comment_init(&vc);
    }
    ~Encoder() {
        // Teardown reverses the setup: the block and the analysis state refer to vi, so vi goes
        // last.
        if (stream) ogg_stream_clear(&os);
        if (block) vorbis_block_clear(&vb);
        if (dsp) vorbis_dsp_clear(&vd);
        vorbis_comment_clear(&vc);
        vorbis_info_clear(&vi);
    }
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;
};

bool WritePage(std::FILE* f, const ogg_page& og) {
    return std::fwrite(og.header, 1, size_t(og.header_len), f) == size_t(og.header_len) &&
           std::fwrite(og.body, 1, size_t(og.body_len), f) == size_t(og.body_len);
}

}  // namespace

bool Ogg::Write(const std::string& path, const Track& track, float quality) {
    Encoder e;
    const int channels = track.channels();
    if (vorbis_encode_init_vbr(&e.vi, channels, Track::kRate, quality) != 0) return false;
    vorbis_comment_add_tag(&e.vc, "ENCODER", "orrivale-synth");
    if (vorbis_analysis_init(&e.vd, &e.vi) != 0) return false;
    e.dsp = true;
    if (vorbis_block_init(&e.vd, &e.vb) != 0) return false;
    e.block = true;
    if (ogg_stream_init(&e.os, 0x4f727276) != 0) return false;
    e.stream = true;

    // Opened only after the encoder has accepted its settings, so a rejected quality or channel
    // count leaves an existing file untouched.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!f) return false;

    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&e.vd, &e.vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&e.os, &header);
    ogg_stream_packetin(&e.os, &comments);
    ogg_stream_packetin(&e.os, &codebooks);
    ogg_page og;
    // The headers sit on pages of their own, as decoders expect.
    while (ogg_stream_flush(&e.os, &og))
        if (!WritePage(f.get(), og)) return false;

    const std::vector<float>& data = track.data();
    const size_t frames = track.frames();
    constexpr size_t kChunk = 4096;
    bool eos = false;
    // 10000 frames go in as 4096, 4096 and 1808; a further pass with n == 0 then signals the end.
    for (size_t at = 0; !eos;) {
        const size_t n = std::min(kChunk, frames - at);
        if (n > 0) {
            float** buf = vorbis_analysis_buffer(&e.vd, int(n));
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buf[c][i] =
                        std::clamp(data[(at + i) * size_t(channels) + size_t(c)], -1.0f, 1.0f);
            vorbis_analysis_wrote(&e.vd, int(n));
            at += n;
        } else {
            vorbis_analysis_wrote(&e.vd, 0);  // end of stream: the last granule is exact
        }
        // One chunk may yield no block or several, so the encoder is drained before more input
        // goes in.
        while (vorbis_analysis_blockout(&e.vd, &e.vb) == 1) {
            vorbis_analysis(&e.vb, nullptr);
            vorbis_bitrate_addblock(&e.vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&e.vd, &op)) {
                ogg_stream_packetin(&e.os, &op);
                while (!eos && ogg_stream_pageout(&e.os, &og)) {
                    if (!WritePage(f.get(), og)) return false;
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
        // Forces out a partly filled last page. Setting eos afterwards ends the loop even if no
        // page carried the mark.
        if (n == 0 && !eos) {
            while (ogg_stream_flush(&e.os, &og)) {
                if (!WritePage(f.get(), og)) return false;
                if (ogg_page_eos(&og)) eos = true;
            }
            eos = true;
        }
    }
    // Write errors still held in the buffer surface here, because the unique_ptr discards the
    // result of fclose.
    return std::fflush(f.get()) == 0;
}

#endif  // ORRIVALE_SYNTH_OGG
