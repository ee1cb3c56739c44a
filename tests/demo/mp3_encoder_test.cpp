/*
 * Encodes synthetic signals and checks either the bytes themselves or what decodeMp3 gets back
 * from them. Length, repeatability, the first frame and closeness to the input are tested apart,
 * so a failure tells which of these was lost.
 */
#include "mp3_decode.h"
#include "mp3_encoder.h"
#include "noise.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quorvel::demo {
namespace {

// A sine with a period of about 203 samples plus a little noise. The generator is built anew with
// 7 on every call, so the noise does not depend on earlier calls.
std::vector<int16_t> testSignal(size_t length)
{
    std::vector<int16_t> out(length);
    Random random(7);
    for (size_t i = 0; i < length; ++i)
        out[i] = static_cast<int16_t>(9000 * std::sin(i * 0.031) + 500 * random.bipolar());
    return out;
}

QByteArray encode(const std::vector<int16_t>& samples)
{
    auto result = encodeMp3(samples, Mp3Settings {});
    // ASSERT needs a void function, so a failed encoding is recorded here and the caller goes on
    // with an empty array.
    EXPECT_TRUE(std::holds_alternative<QByteArray>(result));
    return std::holds_alternative<QByteArray>(result) ? std::get<QByteArray>(result) : QByteArray();
}

TEST(Mp3Encoder, GaplessDecodingGivesBackExactlyTheInputLength)
{
    // Lengths that are and are not whole frames, down to less than one frame.
    for (size_t length : { size_t(700), size_t(1152), size_t(48000), size_t(48000 * 3 + 17) }) {
        SCOPED_TRACE(length);
        const auto decoded = test::decodeMp3(encode(testSignal(length)));
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(decoded->size(), length);
    }
}

TEST(Mp3Encoder, TheSameSamplesGiveTheSameBytes)
{
    const auto samples = testSignal(48000 * 2);
    const QByteArray first = encode(samples);
    EXPECT_EQ(first, encode(samples));
    EXPECT_NE(first, encode(testSignal(48000 * 2 + 1)));
}

TEST(Mp3Encoder, StartsWithTheLameInfoFrameAndNoId3Tag)
{
    const QByteArray mp3 = encode(testSignal(48000));
    ASSERT_GT(mp3.size(), 200);
    EXPECT_EQ(static_cast<unsigned char>(mp3[0]), 0xFF) << "a frame sync, not an ID3 header";
    const QByteArray firstFrame = mp3.left(400);
    EXPECT_TRUE(firstFrame.contains("Info")) << "CBR streams carry their gapless data in an Info frame";
    EXPECT_TRUE(firstFrame.contains("LAME"));
}

TEST(Mp3Encoder, DecodedAudioFollowsTheInput)
{
    const auto samples = testSignal(48000);
    const auto decoded = test::decodeMp3(encode(samples));
    ASSERT_TRUE(decoded.has_value());
    ASSERT_EQ(decoded->size(), samples.size());
    // Lossy, but aligned: no delay left in the decoded signal.
    double error = 0.0, energy = 0.0;
    for (size_t i = 0; i < samples.size(); ++i) {
        const double d = static_cast<double>((*decoded)[i]) - samples[i];
        error += d * d;
        energy += static_cast<double>(samples[i]) * samples[i];
    }
    // Squared error as a share of the signal's energy. A shift of only four samples would already
    // give about 0.015 with this sine, so the limit catches a misaligned decode as well as a poor
    // one.
    EXPECT_LT(error / energy, 0.01);
}

} // namespace
} // namespace quorvel::demo
