// The render path allocates nothing: every C++ allocation made on the rendering thread while the
// engine mixes decoded and streaming voices, and limits their sum, is counted.
#include "audio_fixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
thread_local bool counting = false;
std::atomic<int> allocations { 0 };

void* countedAllocation(std::size_t size)
{
    if (counting)
        allocations.fetch_add(1);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new(std::size_t size) { return countedAllocation(size); }
void* operator new[](std::size_t size) { return countedAllocation(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace quorvel::audio::test {
namespace {

TEST(AudioRender, RenderingAllocatesNothing)
{
    ManualEngine e;
    const SourceHandle click = e.load(wavBytes(constant(2000, 0.1f), 44100));
    const SourceHandle music = e.load(mp3Bytes(sine(44100 * 3, 44100, 440.0), 44100));
    const SourceHandle native = e.load(mp3Bytes(sine(48000 * 3, 48000, 440.0), 48000));
    std::vector<VoiceHandle> voices;
    for (int i = 0; i < 4; ++i)
        voices.push_back(e.engine->play(music, 0.2f));
    voices.push_back(e.engine->play(native));
    e.engine->playAt(click, 3000);
    e.engine->setGlobalVolume(1.5f);
    std::vector<float> buffer(2 * 48000);
    e.device->render(std::span<float>(buffer.data(), 2 * 256));

    // Commands already queued, seeks, volume changes and voices ending all happen inside.
    e.engine->seekFrames(voices[0], 50000);
    e.engine->setVolume(voices[1], 1.0f);
    e.engine->stop(voices[2]);
    allocations = 0;
    counting = true;
    e.device->render(std::span<float>(buffer));
    e.device->render(std::span<float>(buffer.data(), 2 * 1000));
    counting = false;
    EXPECT_EQ(allocations.load(), 0);
    EXPECT_TRUE(e.engine->isPlaying(voices[0]));
    // The mix went past full scale, so the limiter worked inside the counted renders too.
    EXPECT_LT(e.engine->renderStats().deepestLimiterGain, 1.0f);
}

} // namespace
} // namespace quorvel::audio::test
