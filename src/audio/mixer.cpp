#include "audio/mixer.h"

#include <algorithm>
#include <cmath>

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
        // The +1 makes the last frame of the ramp reach `to`, where the next block begins. From 0
        // to 1 over 4 frames the gains are 0.25, 0.5, 0.75 and 1.
        const float gain = from + step * float(done + i + 1);
        out[2 * i] += in[2 * i] * gain;
        out[2 * i + 1] += in[2 * i + 1] * gain;
    }
}

// addRamped with the voice's fade on top, frame by frame while the fade runs. Gives the frames
// added: fewer than `frames` only when a fade out reached silence.
qint64 addFaded(float* out, const float* in, qint64 frames, float from, float to, qint64 rampFrames, qint64 done, Fade& fade)
{
    if (!fade.isRunning()) {
        addRamped(out, in, frames, from, to, rampFrames, done);
        return frames;
    }
    const float step = (to - from) / float(rampFrames);
    for (qint64 i = 0; i < frames; ++i) {
        if (fade.isSilent())
            return i;
        const float gain = (from == to ? to : from + step * float(done + i + 1)) * fade.next();
        out[2 * i] += in[2 * i] * gain;
        out[2 * i + 1] += in[2 * i + 1] * gain;
    }
    return frames;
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
    for (auto& origin : _origins)
        origin.store(0, std::memory_order_relaxed);
    _recentEnds.fill(-1);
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
            slot.position = std::max<FrameCount>(command.position, 0);
            slot.gain = slot.target = command.volume;
            slot.active = true;
            // A crossfade's voice begins mid-waveform by design, under its own fade.
            if (command.fadeFrames > 0) {
                slot.fade = Fade::equalPowerIn(command.fadeFrames);
                slot.onsetPending = false;
            }
            _starts[command.slot].store((quint64(command.generation & 0xffff) << 48)
                                            | (quint64(std::max(slot.start, _clock)) & ((quint64(1) << 48) - 1)),
                                        std::memory_order_release);
            _publish(command.slot, _clock);
            break;
        }
        case MixerCommand::Type::Stop:
            if (Slot* slot = _find(command)) {
                slot->stopping = true;
                slot->fade.fadeOut();
            }
            break;
        case MixerCommand::Type::StopAt:
            if (Slot* slot = _find(command)) {
                slot->stopAt = command.frame;
                slot->stopFadeFrames = command.fadeFrames;
            }
            break;
        case MixerCommand::Type::SetVolume:
            if (Slot* slot = _find(command)) {
                slot->target = command.volume;
                if (!slot->sounded)
                    slot->gain = command.volume;
            }
            break;
        case MixerCommand::Type::Seek:
            if (_find(command))
                _seek(command.slot, std::max<FrameCount>(command.frame, 0), command.seekCount);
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
    // Voices already sounding go first, so that one running to its end in this block is known
    // before a voice that starts where it ends decides whether to fade in.
    for (const bool sounding : { true, false }) {
        for (quint32 index = 0; index < quint32(kSlots); ++index) {
            Slot& slot = _slots[index];
            if (!slot.active || slot.sounded != sounding)
                continue;
            if (!_mixBlock(index, out, frames))
                _end(index);
            else
                _publish(index, _clock + frames);
        }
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

void Mixer::_seek(quint32 index, FrameCount frame, quint32 seekCount)
{
    Slot& slot = _slots[index];
    // A stopped voice is fading out to its end where it is.
    if (slot.stopping)
        return;
    // A voice that sounds leaves its place by fading out; the seek lands once it is silent.
    if (slot.sounded) {
        slot.pendingSeek = frame;
        slot.pendingSeekCount = seekCount;
        slot.pendingSeekElapsed = 0;
        slot.fade.fadeOut();
        return;
    }
    _applySeek(index, frame, seekCount);
}

void Mixer::_applySeek(quint32 index, FrameCount frame, quint32 seekCount)
{
    Slot& slot = _slots[index];
    slot.position = frame;
    slot.seekCount = seekCount;
    slot.pendingSeek = -1;
    if (slot.voice->stream)
        slot.voice->stream->requestSeek(slot.position);
    // Where a sounding voice lands, its waveform is under way.
    if (slot.sounded)
        slot.fade.fadeIn();
    _publish(index, _clock);
}

void Mixer::_checkOnset(Slot& slot, const float* first, FrameCount frame)
{
    slot.onsetPending = false;
    if (std::max(std::abs(first[0]), std::abs(first[1])) < Fade::kSilentLevel)
        return;
    if (std::find(_recentEnds.cbegin(), _recentEnds.cend(), frame) != _recentEnds.cend())
        return;
    slot.fade = Fade::fadingIn();
}

bool Mixer::_afterFadeOut(quint32 index)
{
    Slot& slot = _slots[index];
    if (slot.stopping)
        return false;
    if (slot.pendingSeek >= 0)
        _applySeek(index, slot.pendingSeek + slot.pendingSeekElapsed, slot.pendingSeekCount);
    return true;
}

bool Mixer::_mixBlock(quint32 index, float* out, int frames)
{
    Slot& slot = _slots[index];
    if (slot.stopAt < 0 || slot.stopAt >= _clock + frames)
        return _mixVoice(index, out, frames, _clock);
    // The clocked stop begins inside this block (or has come already): the frames before it are
    // mixed as they are, the rest under the fade out.
    const int before = int(std::clamp<FrameCount>(slot.stopAt - _clock, 0, frames));
    if (before > 0 && !_mixVoice(index, out, before, _clock))
        return false;
    slot.stopAt = -1;
    slot.stopping = true;
    slot.fade.equalPowerOut(slot.stopFadeFrames);
    return before == frames || _mixVoice(index, out + 2 * before, frames - before, _clock + before);
}

bool Mixer::_mixVoice(quint32 index, float* out, int frames, FrameCount blockStart)
{
    Slot& slot = _slots[index];
    // A clocked voice stopped before its start ends without a sound.
    if (slot.stopping && !slot.sounded)
        return false;
    const qint64 offset = std::max<qint64>(slot.start - blockStart, 0);
    if (offset >= frames)
        return true;
    const qint64 count = frames - offset;
    slot.sounded = true;
    // The seek lands at the end of the block in which the fade out ends.
    if (slot.pendingSeek >= 0)
        slot.pendingSeekElapsed += count;
    float* target = out + 2 * offset;
    const float from = slot.gain;
    const float to = slot.target;
    slot.gain = to;
    const Voice& voice = *slot.voice;
    if (voice.stream) {
        VoiceStream& stream = *voice.stream;
        const VoiceStream::Span span = stream.peek(slot.position, count);
        if (slot.onsetPending && span.firstFrames > 0)
            _checkOnset(slot, span.first, blockStart + offset);
        qint64 added = addFaded(target, span.first, span.firstFrames, from, to, count, 0, slot.fade);
        if (added == span.firstFrames && span.secondFrames > 0)
            added += addFaded(target + 2 * added, span.second, span.secondFrames, from, to, count, added, slot.fade);
        if (slot.fade.isSilent()) {
            slot.position += added;
            stream.consume(slot.position);
            return _afterFadeOut(index);
        }
        const std::optional<qint64> end = stream.endFrame();
        // The voice keeps time when the read-ahead is late: it plays silence and moves on.
        const qint64 before = slot.position;
        slot.position += count;
        bool more = true;
        if (end && slot.position >= *end && slot.pendingSeek >= 0) {
            // The old place ran out while fading: the seek lands now instead of the voice ending.
            slot.position = *end;
            stream.consume(slot.position);
            return _afterFadeOut(index);
        }
        if (end && slot.position >= *end) {
            slot.position = *end;
            _recentEnds[_nextEnd++ % _recentEnds.size()] = blockStart + offset + (*end - before);
            more = false;
        } else if (span.frames() < count) {
            _underruns.fetch_add(1, std::memory_order_relaxed);
        }
        stream.consume(slot.position);
        return more;
    }
    const qint64 available = std::max<qint64>(voice.pcmFrames - slot.position, 0);
    const qint64 taken = std::min(available, count);
    if (slot.onsetPending && taken > 0)
        _checkOnset(slot, voice.pcm + 2 * slot.position, blockStart + offset);
    const qint64 added = addFaded(target, voice.pcm + 2 * slot.position, taken, from, to, count, 0, slot.fade);
    slot.position += added;
    if (slot.fade.isSilent())
        return _afterFadeOut(index);
    if (slot.position < voice.pcmFrames)
        return true;
    if (slot.pendingSeek >= 0)
        return _afterFadeOut(index);
    _recentEnds[_nextEnd++ % _recentEnds.size()] = blockStart + offset + added;
    return false;
}

void Mixer::_end(quint32 index)
{
    Slot& slot = _slots[index];
    _publish(index, _clock);
    slot.active = false;
    slot.voice = nullptr;
    _ended.push(index);
}

void Mixer::_publish(quint32 index, FrameCount next)
{
    const Slot& slot = _slots[index];
    _states[index].store(packSlotState(slot.generation, slot.seekCount, slot.position), std::memory_order_release);
    // A voice yet to sound plays its first frame on its start frame.
    const FrameCount origin = std::max(next, slot.start) - slot.position;
    _origins[index].store(packSlotState(slot.generation, slot.seekCount, origin), std::memory_order_release);
}

} // namespace quorvel::audio
