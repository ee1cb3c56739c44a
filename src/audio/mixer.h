#pragma once
// The audio thread's half of the engine: it applies the commands of the UI thread at the start
// of a block, mixes every active voice into the output with ramped gains, and passes the sum
// through the master bus's limiter. It never allocates, frees, locks or does I/O: commands come
// in on a preallocated queue, ended voices go back on another, and positions are published
// through atomics.
//
// No voice jumps in or out of the mix: one that starts on a sample that is not silent fades in
// (see Fade), one that is stopped fades out before it ends, and a seek fades out at the old
// place and in at the new one. The one exception is a continuation: a voice whose first sound
// falls on the very frame where another voice ran to its own end is taken to carry on that
// voice's waveform (pieces of one recording played end to start) and starts at full level.
//
// A crossfade is placed to the frame: a voice may start at a position of its source with an
// equal-power fade in of a given length, and another may be told to begin an equal-power fade
// out of the same length on a given frame, after which it ends.
#include "audio/audio_types.h"
#include "audio/fade.h"
#include "audio/limiter.h"
#include "audio/spsc_queue.h"
#include "audio/voice.h"

#include <array>
#include <atomic>
#include <optional>

namespace quorvel::audio {

struct MixerCommand {
    enum class Type : quint8 { Play, Stop, SetVolume, Seek, SetGlobalVolume, StopAt };
    Type type = Type::Play;
    quint32 slot = 0;
    quint32 generation = 0;
    quint32 seekCount = 0;
    Voice* voice = nullptr;
    // Play: the start frame (-1: this block); Seek: the position; StopAt: the frame the fade out
    // begins on (-1: the stop asked for before is withdrawn).
    FrameCount frame = -1;
    // Play: where in the source the voice begins.
    FrameCount position = 0;
    // Play: the frames of an equal-power fade in (0: the onset rule decides); StopAt: of the
    // equal-power fade out.
    qint32 fadeFrames = 0;
    float volume = 1.0f;
};

class Mixer {
public:
    static constexpr int kSlots = 256;

    Mixer();

    // Sets the output rate (for the limiter's time constants); only while no block is mixed.
    void prepare(int sampleRate) { _limiter.prepare(sampleRate); }
    const Limiter& limiter() const { return _limiter; }
    Limiter& limiter() { return _limiter; }

    SpscQueue<MixerCommand>& commands() { return _commands; }
    // Slots whose voice has ended and may be freed by the UI thread.
    SpscQueue<quint32>& ended() { return _ended; }

    // Audio thread: commands first, then the mix; both together are one block.
    void processCommands();
    void mix(float* out, int frames);

    // Any thread: frames rendered so far.
    FrameCount clock() const { return _publishedClock.load(std::memory_order_acquire); }

    // Any thread: the published state of a slot (see packSlotState).
    quint64 slotState(quint32 slot) const { return _states[slot].load(std::memory_order_acquire); }
    static quint64 packSlotState(quint32 generation, quint32 seekCount, qint64 position)
    {
        return (quint64(generation & 0xffff) << 48) | (quint64(seekCount & 0xff) << 40)
            | (quint64(position) & ((quint64(1) << 40) - 1));
    }
    static qint64 positionOf(quint64 state) { return qint64(state & ((quint64(1) << 40) - 1)); }

    // Any thread: the engine frame on which position 0 of the voice's source falls, as the audio
    // thread last mixed it (packed with the slot's generation and seek count like slotState, the
    // frame in 40 bits of two's complement); 0 until the voice was taken. Read together with a
    // voice's own count of seeks, it gives where the voice is on the clock without reading the
    // clock and the position one after the other, between which a block may be mixed.
    quint64 originState(quint32 slot) const { return _origins[slot].load(std::memory_order_acquire); }
    static qint64 originOf(quint64 state)
    {
        const quint64 bits = state & ((quint64(1) << 40) - 1);
        return (bits & (quint64(1) << 39)) ? qint64(bits) - (qint64(1) << 40) : qint64(bits);
    }

    // Any thread: the engine frame on which the voice of that slot and generation began to
    // sound (a start asked for a frame already past begins with the block that took it); none
    // until the audio thread has taken the start.
    std::optional<FrameCount> startFrameOf(quint32 slot, quint32 generation) const
    {
        if (slot >= quint32(kSlots))
            return std::nullopt;
        const quint64 packed = _starts[slot].load(std::memory_order_acquire);
        if (packed == 0 || (packed >> 48) != (generation & 0xffff))
            return std::nullopt;
        return FrameCount(packed & ((quint64(1) << 48) - 1));
    }

    // Blocks in which a stream had not read far enough ahead (silence was played instead).
    quint64 underruns() const { return _underruns.load(std::memory_order_relaxed); }

private:
    struct Slot {
        Voice* voice = nullptr;
        quint32 generation = 0;
        quint32 seekCount = 0;
        qint64 position = 0;
        FrameCount start = 0;
        float gain = 0.0f;
        float target = 0.0f;
        bool active = false;
        bool stopping = false;
        // Until a voice has sounded, a volume change takes effect at once: a level set in the
        // same run as the start must not fade in (or out) from the start's default level.
        bool sounded = false;
        // Its first frame of sound has yet to be checked for a step from silence.
        bool onsetPending = true;
        Fade fade;
        // The frame an equal-power fade out begins on, ending the voice; -1 when none is asked.
        FrameCount stopAt = -1;
        qint32 stopFadeFrames = 0;
        // A seek that waits for the fade out at the old place; -1 when none. It lands where
        // the target would be by then, so the voice keeps time as an immediate seek would.
        FrameCount pendingSeek = -1;
        quint32 pendingSeekCount = 0;
        qint64 pendingSeekElapsed = 0;
    };

    Slot* _find(const MixerCommand& command);
    void _seek(quint32 index, FrameCount frame, quint32 seekCount);
    void _applySeek(quint32 index, FrameCount frame, quint32 seekCount);
    // Mixes one voice over the block, split where its clocked stop begins; false when it has
    // ended.
    bool _mixBlock(quint32 index, float* out, int frames);
    // Mixes one voice into `frames` frames of `out`, which begin on engine frame `blockStart`;
    // false when it has ended.
    bool _mixVoice(quint32 index, float* out, int frames, FrameCount blockStart);
    // Before the first frame of sound, on engine frame `frame`: a step from silence fades in,
    // unless the voice continues one that ended on that frame.
    void _checkOnset(Slot& slot, const float* first, FrameCount frame);
    // After frames of a fade out: a stopped voice ends, a pending seek lands. False when the
    // voice has ended.
    bool _afterFadeOut(quint32 index);
    void _end(quint32 index);
    // Publishes the slot's position, and its origin with `next` the frame its next frame plays on.
    void _publish(quint32 index, FrameCount next);

    SpscQueue<MixerCommand> _commands;
    SpscQueue<quint32> _ended;
    std::array<Slot, kSlots> _slots {};
    std::array<std::atomic<quint64>, kSlots> _states {};
    std::array<std::atomic<quint64>, kSlots> _starts {};
    std::array<std::atomic<quint64>, kSlots> _origins {};
    FrameCount _clock = 0;
    // Frames on which voices last ran to their own ends, for telling a continuation.
    std::array<FrameCount, 8> _recentEnds {};
    size_t _nextEnd = 0;
    float _globalGain = 1.0f;
    float _globalTarget = 1.0f;
    std::atomic<FrameCount> _publishedClock { 0 };
    std::atomic<quint64> _underruns { 0 };
    Limiter _limiter;
};

} // namespace quorvel::audio
