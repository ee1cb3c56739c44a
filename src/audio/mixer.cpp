#include "audio/mixer.h"

#include <algorithm>

namespace quorvel::audio {

namespace {

// Adds `frames` stereo frames times a gain that moves linearly from `from` to `to` over
// `rampFrames` frames, of which `done` have passed already.
void addRamped(float* out, const float* in, qint64 frames, float from, float to, qint64 rampFrames, qint64 done)
{
    if (from == to) {
        for (qint64 i = 0; i < 2 * frames; ++i)
            out[i] += in[i] * to;
        return;
    }
    const float step = (to - from) / float(rampFrames);
    for (qint64 i = 0; i < frames; ++i) {
        const float gain = from + step * float(done + i + 1);
        out[2 * i] += in[2 * i] * gain;
        out[2 * i + 1] += in[2 * i + 1] * gain;
    }
}

} // namespace

Mixer::Mixer()
    : _commands(4096)
    , _ended(2 * kSlots)
{
    for (auto& state : _states)
        state.store(0, std::memory_order_relaxed);
    for (auto& start : _starts)
        start.store(0, std::memory_order_relaxed);
}

Mixer::Slot* Mixer::_find(const MixerCommand& command)
{
    if (command.slot >= quint32(kSlots))
        return nullptr;
    Slot& slot = _slots[command.slot];
    return slot.active && slot.generation == command.generation ? &slot : nullptr;
}

void Mixer::processCommands()
{
    MixerCommand command;
    while (_commands.pop(command)) {
        switch (command.type) {
        case MixerCommand::Type::Play: {
            if (command.slot >= quint32(kSlots))
                break;
            Slot& slot = _slots[command.slot];
            slot = Slot {};
            slot.voice = command.voice;
            slot.generation = command.generation;
            slot.start = command.frame < 0 ? _clock : command.frame;
            slot.gain = slot.target = command.volume;
            slot.active = true;
            _starts[command.slot].store((quint64(command.generation & 0xffff) << 48)
                                            | (quint64(std::max(slot.start, _clock)) & ((quint64(1) << 48) - 1)),
                                        std::memory_order_release);
            _publish(command.slot);
            break;
        }
        case MixerCommand::Type::Stop:
            if (Slot* slot = _find(command))
                slot->stopping = true;
            break;
        case MixerCommand::Type::SetVolume:
            if (Slot* slot = _find(command)) {
                slot->target = command.volume;
                if (!slot->sounded)
                    slot->gain = command.volume;
            }
            break;
        case MixerCommand::Type::Seek:
            if (Slot* slot = _find(command)) {
                slot->position = std::max<FrameCount>(command.frame, 0);
                slot->seekCount = command.seekCount;
                if (slot->voice->stream)
                    slot->voice->stream->requestSeek(slot->position);
                _publish(command.slot);
            }
            break;
        case MixerCommand::Type::SetGlobalVolume:
            _globalTarget = command.volume;
            break;
        }
    }
}

void Mixer::mix(float* out, int frames)
{
    std::fill(out, out + 2 * frames, 0.0f);
    for (quint32 index = 0; index < quint32(kSlots); ++index) {
        Slot& slot = _slots[index];
        if (!slot.active)
            continue;
        if (!_mixVoice(slot, out, frames))
            _end(index);
        else
            _publish(index);
    }
    if (_globalGain != 1.0f || _globalTarget != 1.0f) {
        const float step = (_globalTarget - _globalGain) / float(frames);
        for (int i = 0; i < frames; ++i) {
            const float gain = _globalGain + step * float(i + 1);
            out[2 * i] *= gain;
            out[2 * i + 1] *= gain;
        }
        _globalGain = _globalTarget;
    }
    // The main volume may drive the mix past full scale (the program's default is 2.0); nothing
    // past it reaches the device.
    _limiter.process(out, frames);
    _clock += frames;
    _publishedClock.store(_clock, std::memory_order_release);
}

bool Mixer::_mixVoice(Slot& slot, float* out, int frames)
{
    const qint64 offset = std::max<qint64>(slot.start - _clock, 0);
    if (offset >= frames)
        return !slot.stopping; // a clocked voice stopped before its start ends at once
    const qint64 count = frames - offset;
    slot.sounded = true;
    float* target = out + 2 * offset;
    const float from = slot.gain;
    const float to = slot.stopping ? 0.0f : slot.target;
    const Voice& voice = *slot.voice;
    bool more = true;
    if (voice.stream) {
        VoiceStream& stream = *voice.stream;
        const VoiceStream::Span span = stream.peek(slot.position, count);
        addRamped(target, span.first, span.firstFrames, from, to, count, 0);
        if (span.secondFrames > 0)
            addRamped(target + 2 * span.firstFrames, span.second, span.secondFrames, from, to, count, span.firstFrames);
        const std::optional<qint64> end = stream.endFrame();
        // The voice keeps time when the read-ahead is late: it plays silence and moves on.
        slot.position += count;
        if (end && slot.position >= *end) {
            slot.position = *end;
            more = false;
        } else if (span.frames() < count) {
            _underruns.fetch_add(1, std::memory_order_relaxed);
        }
        stream.consume(slot.position);
    } else {
        const qint64 available = std::max<qint64>(voice.pcmFrames - slot.position, 0);
        const qint64 taken = std::min(available, count);
        addRamped(target, voice.pcm + 2 * slot.position, taken, from, to, count, 0);
        slot.position += taken;
        more = slot.position < voice.pcmFrames;
    }
    slot.gain = to;
    return more && !slot.stopping;
}

void Mixer::_end(quint32 index)
{
    Slot& slot = _slots[index];
    _publish(index);
    slot.active = false;
    slot.voice = nullptr;
    _ended.push(index);
}

void Mixer::_publish(quint32 index)
{
    const Slot& slot = _slots[index];
    _states[index].store(packSlotState(slot.generation, slot.seekCount, slot.position), std::memory_order_release);
}

} // namespace quorvel::audio
