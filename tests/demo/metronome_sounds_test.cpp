/*
 * Checks the generated metronome sounds as samples, then as WAV bytes, and finally against the
 * files in the assets folder. A change to the generator therefore fails here until the assets are
 * made again.
 */
#include "metronome_sounds.h"

#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>

namespace quorvel::demo {
namespace {

double rms(const std::vector<int16_t>& s, size_t from, size_t to)
{
    // The range runs from "from" up to but not including "to", and must not be empty because its
    // length is the divisor. Summing in double keeps the squares from overflowing.
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += static_cast<double>(s[i]) * s[i];
    return std::sqrt(sum / static_cast<double>(to - from));
}

TEST(MetronomeSounds, AreShortAndDecay)
{
    struct Case {
        const char* name;
        std::vector<int16_t> samples;
        int milliseconds;
    };
    for (const Case& c : { Case { "click", clickSound(), 30 }, Case { "bell", bellSound(), 300 } }) {
        SCOPED_TRACE(c.name);
        // At 48000 samples a second, 30 ms is 1440 samples and 300 ms is 14400.
        ASSERT_EQ(c.samples.size(), static_cast<size_t>(kSoundRate * c.milliseconds / 1000));
        const size_t tenth = c.samples.size() / 10;
        EXPECT_GT(rms(c.samples, 0, tenth), 3000.0) << "loud at the start";
        EXPECT_LT(rms(c.samples, c.samples.size() - tenth, c.samples.size()), rms(c.samples, 0, tenth) / 10.0);
        EXPECT_EQ(c.samples.back(), 0) << "ends in silence, without a click of its own";
    }
}

TEST(MetronomeSounds, WavHeaderDescribes48kHzMono16Bit)
{
    const std::vector<int16_t> samples { 1, -2, 3 };
    const QByteArray wav = wavFile(samples, kSoundRate);
    // The header takes 44 bytes and the three samples two bytes each.
    ASSERT_EQ(wav.size(), 44 + 6);
    auto u16 = [&](int at) { return qFromLittleEndian<quint16>(wav.constData() + at); };
    auto u32 = [&](int at) { return qFromLittleEndian<quint32>(wav.constData() + at); };
    EXPECT_EQ(wav.left(4), "RIFF");
    // The RIFF size leaves out its own first eight bytes: 50 - 8 = 42.
    EXPECT_EQ(u32(4), 42u);
    EXPECT_EQ(wav.mid(8, 8), "WAVEfmt ");
    EXPECT_EQ(u16(20), 1) << "PCM";
    EXPECT_EQ(u16(22), 1) << "mono";
    EXPECT_EQ(u32(24), 48000u);
    // Bytes per second: 48000 samples of two bytes.
    EXPECT_EQ(u32(28), 96000u);
    EXPECT_EQ(u16(32), 2);
    EXPECT_EQ(u16(34), 16);
    EXPECT_EQ(wav.mid(36, 4), "data");
    EXPECT_EQ(u32(40), 6u);
    // Byte 46 is where the second sample starts. It is read as unsigned 65534, and the cast brings
    // back -2.
    EXPECT_EQ(static_cast<int16_t>(u16(46)), -2);
}

TEST(MetronomeSounds, TheCommittedAssetsAreWhatTheGeneratorMakes)
{
    struct Case {
        const char* file;
        std::vector<int16_t> samples;
    };
    for (const Case& c : { Case { "metronome_click.wav", clickSound() }, Case { "metronome_bell.wav", bellSound() } }) {
        QFile asset(QString(QUORVEL_SOURCE_DIR) + "/assets/audio/" + c.file);
        ASSERT_TRUE(asset.open(QIODevice::ReadOnly)) << c.file;
        EXPECT_EQ(asset.readAll(), wavFile(c.samples, kSoundRate))
            << c.file << ": regenerate with quorvel-demo --sounds assets/audio";
    }
}

} // namespace
} // namespace quorvel::demo
