// The streaming WAV writer of render-run: a plain WAV while the sizes fit 32 bits, RF64 beyond
// (tried here with a small limit), both read back to the sample by libsndfile.
#include "wav_writer.h"

#include <QFile>
#include <QTemporaryDir>

#include <sndfile.h>

#include <gtest/gtest.h>

#include <vector>

namespace quorvel::tool {
namespace {

// Reads a whole file as interleaved floats, or gives an empty vector when libsndfile cannot open
// it. The caller passes `info` zeroed, as libsndfile expects for reading.
std::vector<float> readBack(const QString& path, SF_INFO& info)
{
    SNDFILE* file = sf_open(path.toLocal8Bit().constData(), SFM_READ, &info);
    if (!file)
        return {};
    std::vector<float> samples(size_t(info.frames * info.channels));
    sf_readf_float(file, samples.data(), info.frames);
    sf_close(file);
    return samples;
}

TEST(WavWriter, PlainWavWhileItFitsAndRf64Beyond)
{
    QTemporaryDir directory;
    // 500 stereo frames of a sawtooth from -0.5 to just under 0.5.
    std::vector<float> block(2 * 500);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = float(i % 200) / 200.0f - 0.5f;

    struct Case {
        const char* name;
        quint64 riffLimit;
        const char* magic;
    };
    // Three blocks make 1500 frames of 8 bytes, 12000 bytes of sound: far below the first limit
    // and above the second, so the same data takes both forms.
    for (const Case& c : { Case { "plain", 0xffffffffu, "RIFF" }, Case { "rf64", 4000, "RF64" } }) {
        const QString path = directory.filePath(QString::fromLatin1(c.name) + ".wav");
        WavWriter writer(path, 48000, 2, c.riffLimit);
        ASSERT_TRUE(writer.open().ok());
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(writer.write(block.data(), 500).ok());
        EXPECT_FALSE(QFile::exists(path)) << c.name << ": the file appears only once finished";
        ASSERT_TRUE(writer.finish().ok());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.read(4), QByteArray(c.magic)) << c.name;
        // Both forms have a header of the same length, so the sound starts at the same place in
        // either.
        EXPECT_EQ(file.size(), WavWriter::kHeaderBytes + 1500 * 8) << c.name;

        SF_INFO info {};
        const std::vector<float> samples = readBack(path, info);
        ASSERT_EQ(info.frames, 1500) << c.name;
        EXPECT_EQ(info.channels, 2);
        EXPECT_EQ(info.samplerate, 48000);
        // Sample 1000 is the first of the second block and must equal block[0] again. The
        // comparison is exact, since floats are stored without conversion, and ASSERT stops at the
        // first difference.
        for (size_t i = 0; i < samples.size(); ++i)
            ASSERT_EQ(samples[i], block[i % block.size()]) << c.name << " at " << i;
    }
}

} // namespace
} // namespace quorvel::tool
