/*
 * Runs one LAME encoder over the whole input at a constant bit rate and collects the mp3 in
 * memory. The order is fixed: settings, parameter initialisation, chunks of samples, flush, and
 * last the info frame that overwrites the start of the output. A failing step returns an error in
 * place of a partial file.
 */
#include "mp3_encoder.h"

#include <lame/lame.h>

#include <memory>
#include <vector>

namespace quorvel::demo {

namespace {

// Lets unique_ptr close the encoder on each return path, the error returns included.
struct LameCloser {
    void operator()(lame_global_flags* flags) const { lame_close(flags); }
};
using Lame = std::unique_ptr<lame_global_flags, LameCloser>;

// A whole number of MPEG-1 Layer III frames, which hold 1152 samples each; 64 of them make 73728
// samples per call.
constexpr int kChunkSamples = 1152 * 64;

} // namespace

std::variant<QByteArray, EncodeError> encodeMp3(std::span<const int16_t> samples, const Mp3Settings& settings)
{
    Lame lame(lame_init());
    if (!lame)
        return EncodeError { "lame_init failed" };
    lame_set_in_samplerate(lame.get(), settings.sampleRate);
    lame_set_out_samplerate(lame.get(), settings.sampleRate);
    lame_set_num_channels(lame.get(), 1);
    lame_set_mode(lame.get(), MONO);
    lame_set_VBR(lame.get(), vbr_off);
    lame_set_brate(lame.get(), settings.kilobitsPerSecond);
    lame_set_quality(lame.get(), settings.quality);
    // The info frame carries the delay and padding; ID3 tags would only add bytes nobody reads.
    lame_set_bWriteVbrTag(lame.get(), 1);
    lame_set_write_id3tag_automatic(lame.get(), 0);
    // Has to follow all the setters above, since it checks them and derives the encoder's internal
    // parameters.
    if (lame_init_params(lame.get()) < 0)
        return EncodeError { QString("lame_init_params failed for %1 Hz at %2 kbit/s")
                                 .arg(settings.sampleRate)
                                 .arg(settings.kilobitsPerSecond) };

    QByteArray out;
    out.reserve(static_cast<qsizetype>(samples.size() / 8 + 8192));
    // LAME's documented worst case for one call, 1.25 bytes per sample plus 7200: 99360 bytes for
    // a full chunk.
    std::vector<unsigned char> buffer(kChunkSamples * 5 / 4 + 7200);
    for (size_t offset = 0; offset < samples.size(); offset += kChunkSamples) {
        // The last chunk may be shorter: 100000 samples are fed as 73728 and then 26272.
        const size_t count = std::min<size_t>(kChunkSamples, samples.size() - offset);
        // Mono input: libmp3lame reads only the left channel.
        auto* pcm = const_cast<short*>(reinterpret_cast<const short*>(samples.data() + offset));
        const int written = lame_encode_buffer(lame.get(), pcm, pcm, static_cast<int>(count), buffer.data(),
                                               static_cast<int>(buffer.size()));
        if (written < 0)
            return EncodeError { QString("lame_encode_buffer failed with %1").arg(written) };
        out.append(reinterpret_cast<const char*>(buffer.data()), written);
    }
    // The encoder holds samples back between calls; without the flush the end of the recording
    // would be missing.
    const int flushed = lame_encode_flush(lame.get(), buffer.data(), static_cast<int>(buffer.size()));
    if (flushed < 0)
        return EncodeError { QString("lame_encode_flush failed with %1").arg(flushed) };
    out.append(reinterpret_cast<const char*>(buffer.data()), flushed);

    // The first frame was written as a placeholder; now that the length is known, the real
    // info frame replaces it in place.
    std::vector<unsigned char> tag(2880);
    const size_t tagSize = lame_get_lametag_frame(lame.get(), tag.data(), tag.size());
    // LAME returns 0 when it has no info frame, and the needed size when the buffer is too small,
    // so both cases have to be caught before copying.
    if (tagSize == 0 || tagSize > tag.size() || static_cast<qsizetype>(tagSize) > out.size())
        return EncodeError { "lame_get_lametag_frame gave no info frame" };
    // Offset 0 is right because automatic ID3 tags are off, so nothing precedes the placeholder
    // frame.
    std::copy_n(tag.data(), tagSize, out.begin());
    return out;
}

} // namespace quorvel::demo
