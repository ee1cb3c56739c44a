/*
 * Produces sound for the audio tests and takes it apart again: signals are generated as
 * interleaved stereo floats, two samples per frame, and can be wrapped in memory as WAV or MP3.
 * MP3 bytes can be decoded back to the same stereo form for comparison. The engine wrapper runs a
 * real engine on a device that the test drives by hand, so bytes made here can be loaded and then
 * rendered block by block.
 */
#include "audio_fixtures.h"

#include "audio/mp3_decoder.h"
#include "audio/source_loader.h"

#include <lame/lame.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace quorvel::audio::test {

// The bounds are sample indexes, not frames, so frame n starts at 2n. The end is cut to the length
// of the data, and an empty range gives 0.
float peak(const Pcm& pcm, size_t from, size_t to)
{
    float result = 0.0f;
    for (size_t i = from; i < std::min(to, pcm.size()); ++i)
        result = std::max(result, std::abs(pcm[i]));
    return result;
}

Pcm constant(qint64 frames, float value)
{
    return Pcm(size_t(frames) * 2, value);
}

Pcm sine(qint64 frames, int rate, double hz, float amplitude)
{
    return shaped(frames, [&](qint64 i) { return float(amplitude * std::sin(2.0 * M_PI * hz * double(i) / rate)); });
}

Pcm shaped(qint64 frames, const std::function<float(qint64)>& f)
{
    Pcm pcm(size_t(frames) * 2);
    for (qint64 i = 0; i < frames; ++i)
        pcm[size_t(2 * i)] = pcm[size_t(2 * i + 1)] = f(i);
    return pcm;
}

namespace {
// Copies the value in the machine's own byte order, which is the order WAV needs on a
// little-endian machine.
void append32(QByteArray& out, quint32 v) { out.append(reinterpret_cast<const char*>(&v), 4); }
void append16(QByteArray& out, quint16 v) { out.append(reinterpret_cast<const char*>(&v), 2); }
}

QByteArray wavBytes(const Pcm& pcm, int rate)
{
    const quint32 dataBytes = quint32(pcm.size() * sizeof(float));
    QByteArray out;
    out.append("RIFF");
    // Counts what follows these first 8 bytes: 100 frames are 800 data bytes, so the field is 836
    // and the whole file 844.
    append32(out, 36 + dataBytes);
    out.append("WAVEfmt ");
    append32(out, 16);
    append16(out, 3); // IEEE float
    append16(out, 2);
    append32(out, quint32(rate));
    // Bytes per second, at two 4-byte samples per frame: 48000 gives 384000.
    append32(out, quint32(rate) * 8);
    append16(out, 8);
    append16(out, 32);
    out.append("data");
    append32(out, dataBytes);
    out.append(reinterpret_cast<const char*>(pcm.data()), qsizetype(dataBytes));
    return out;
}

QByteArray mp3Bytes(const Pcm& pcm, int rate, bool variableBitRate)
{
    lame_t lame = lame_init();
    lame_set_in_samplerate(lame, rate);
    lame_set_out_samplerate(lame, rate);
    lame_set_num_channels(lame, 2);
    if (variableBitRate) {
        lame_set_VBR(lame, vbr_default);
        lame_set_VBR_quality(lame, 4.0f);
    } else {
        lame_set_brate(lame, 192);
    }
    lame_set_quality(lame, 7);
    lame_set_bWriteVbrTag(lame, 1);
    lame_init_params(lame);
    const int frames = int(pcm.size() / 2);
    // Leaves room for the encoded frames and for the flush after them: 48000 frames give 60000 +
    // 23584 = 83584 bytes.
    std::vector<unsigned char> buffer(size_t(frames) * 5 / 4 + 7200 + 16384);
    int size = lame_encode_buffer_interleaved_ieee_float(lame, pcm.data(), frames, buffer.data(), int(buffer.size()));
    size += lame_encode_flush(lame, buffer.data() + size, int(buffer.size()) - size);
    // The first frame was left blank for the tag that carries the encoder delay and padding.
    unsigned char tag[2880];
    const size_t tagSize = lame_get_lametag_frame(lame, tag, sizeof tag);
    std::memcpy(buffer.data(), tag, tagSize);
    lame_close(lame);
    return QByteArray(reinterpret_cast<const char*>(buffer.data()), size);
}

Pcm decodeNative(const QByteArray& mp3)
{
    const auto loaded = loadSourceFromMemory(mp3, 48000);
    EXPECT_TRUE(loaded.ok()) << loaded.error().toStdString();
    if (!loaded)
        return {};
    auto decoder = Mp3Decoder::open(**loaded);
    EXPECT_TRUE(decoder.ok());
    if (!decoder)
        return {};
    const int channels = (*decoder)->channels();
    std::vector<float> buffer(size_t(4096) * size_t(channels));
    Pcm out;
    for (qint64 n; (n = (*decoder)->read(buffer.data(), 4096)) > 0;) {
        for (qint64 i = 0; i < n; ++i) {
            out.push_back(buffer[size_t(i * channels)]);
            // Takes the last channel as the right one, so a mono source has its single sample
            // written to both sides.
            out.push_back(buffer[size_t(i * channels + channels - 1)]);
        }
    }
    return out;
}

ManualEngine::ManualEngine()
{
    auto manual = std::make_unique<ManualDevice>();
    // Kept before the engine takes ownership, because rendering goes through the device directly.
    device = manual.get();
    engine = std::make_unique<AudioEngine>(std::move(manual));
    const auto started = engine->init({ kRate, kBlock });
    EXPECT_TRUE(started.ok()) << started.error().toStdString();
}

// A failed load is recorded as a test failure and yields a default handle, so the calling test
// keeps running.
SourceHandle ManualEngine::load(const QByteArray& bytes)
{
    const auto loaded = finish(engine->loadMemory(bytes));
    EXPECT_TRUE(loaded.ok()) << loaded.error().toStdString();
    return loaded.ok() ? *loaded : SourceHandle {};
}

Pcm ManualEngine::render(int frames)
{
    const auto out = device->render(frames);
    return Pcm(out.begin(), out.end());
}

} // namespace quorvel::audio::test
