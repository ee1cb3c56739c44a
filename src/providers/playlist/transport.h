#pragma once
// The voice of the section that plays and the clocks around it: the per-frame ticker that follows
// its position, the auto-continue timer at the marker (rescaled to the tempo in force), the loop
// timer at the end of a looped section, the end of the playlist, the continue guard, and the
// engine frame a start is placed on. What happens when a timer fires is the holder's to decide;
// the transport tells it through its events.
#include "providers/playlist/playback_context.h"
#include "providers/playlist/playlist.h"
#include "providers/playlist/section_sources.h"
#include "providers/playlist/tempo_choice.h"

#include <chrono>
#include <functional>
#include <optional>

namespace quorvel {

class Transport {
public:
    // The last section stops this long before its recording ends.
    static constexpr qint64 kEndStopMarginMs = 100;

    Transport(PlaybackContext& context, const Playlist& playlist, const TempoChoice& tempo, const SectionSources& sources);
    ~Transport();
    Transport(const Transport&) = delete;
    Transport& operator=(const Transport&) = delete;

    bool isPlaying() const { return _isPlaying; }
    // The voice of the section audio started last; 0 when there is none.
    quint64 currentHandle() const { return _currentHandle; }
    std::chrono::milliseconds currentPosition() const { return _currentPosition; }
    // Where the listener is in the current section's recording right now: the voice's position
    // on the engine's frame clock less the output's latency, read afresh (not at the last
    // tick). Zero without a voice, before the first frame is heard and after the voice ended.
    std::chrono::microseconds heardPosition() const;
    // The length of the current section's recording at the tempo in force.
    std::chrono::milliseconds duration() const { return _duration; }
    // The auto-continue marker at the tempo in force, where the timer continues; none when
    // auto-continue is off.
    const std::optional<qint64>& activeMarker() const { return _activeMarker; }
    // Enter continues to the next section only outside the guard, near a section's end.
    bool isInContinueGuard() const { return _isInContinueGuard; }

    // Where the continue guard ends, in milliseconds into the section.
    qint64 continueGuardEndMs() const;
    // The current section's marker at the tempo in force, whether or not auto-continue is on:
    // only the music stretches with the tempo, the movement's tail does not.
    std::optional<qint64> markerAtTempo() const;

    void setPlaying(bool value);
    // A new session: no voice, not playing, no marker and no pending continue. The ticker and
    // the loop timer are left to run out, as they do nothing once stopped.
    void resetForNewSession();
    void resetPosition();
    // The duration becomes the length of the current section's recording (once there are pools).
    void refreshDuration();
    // The duration becomes the length of the recording of the section at that playlist index.
    void setDurationOfSection(int sectionIndex);
    // The marker follows the current section's auto-continue choice and the tempo in force.
    void refreshMarker();

    // The frame the next start is placed on; the stems and the section audio share it, so they
    // stay aligned to the sample.
    qint64 planStart();
    // The same, on a frame to come (after a count-in).
    qint64 planStartAt(qint64 frame);
    void endStart() { _startFrame.reset(); }
    // Starts the section audio at volume 1.0, on the planned frame when there is one.
    void startVoice(quint64 source);
    void stopVoice();
    // The voice that took over from the current one in a hand-over on the beat is the section's
    // voice from now on; the old one ends by itself with its fade out.
    void handOverVoice(quint64 voice) { _currentHandle = voice; }
    void setVoiceVolume(double volume);
    void seekVoice(std::chrono::milliseconds position);

    void armAutoContinue(qint64 delayMs);
    void cancelAutoContinue();
    // Re-arms the auto-continue timer after a seek to the position: before the marker only.
    void rearmAutoContinueAfterSeek(qint64 positionMs);
    void armLoop(std::chrono::milliseconds delay);
    // Re-arms the loop timer for the rest of the section from the position, when it loops.
    void rearmLoop(qint64 positionMs);
    void cancelLoop();
    void startTicker();
    void stopTicker();

    // The marker was reached and the section continues by itself into a next one.
    std::function<void()> onAutoContinue;
    // A looped section reached its end.
    std::function<void()> onLoopEnd;
    // Every frame while playing, after the position was read.
    std::function<void()> onFrame;
    // The last section is about to end.
    std::function<void()> onPlaylistEnd;

private:
    void _tick();
    void _readPosition();
    void _cancel(Scheduler::Id& id);

    PlaybackContext& _context;
    const Playlist& _playlist;
    const TempoChoice& _tempo;
    const SectionSources& _sources;

    bool _isPlaying = false;
    quint64 _currentHandle = 0;
    std::chrono::milliseconds _currentPosition { 0 };
    std::chrono::milliseconds _duration { 0 };
    std::optional<qint64> _activeMarker;
    bool _isInContinueGuard = true;
    std::optional<qint64> _startFrame;

    Scheduler::Id _ticker = Scheduler::NoId;
    Scheduler::Id _autoContinueTimer = Scheduler::NoId;
    Scheduler::Id _loopTimer = Scheduler::NoId;
};

} // namespace quorvel
