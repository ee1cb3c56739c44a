#pragma once
// What the practice screen shows of the sound, frame by frame: the position the listener hears
// in the current section and the metronome beat whose click is sounding. While a section plays
// it reads the engine's frame clock once per display frame (the scheduler's ticker), so the
// position, the progress bar and the beat display follow what is heard, not the holder's last
// poll. A beat is shown as its click is heard: besides the frames, a timer is aimed at the next
// click, since a frame ticker alone would show a click that falls just after a frame up to a
// whole frame late (more when a handler holds the window at the time). The ball swings from
// side to side, reaching each side as the next click sounds.
#include "models/click_data.h"

#include "platform/scheduler.h"

#include <QObject>

#include <optional>

namespace quorvel {

class PlaybackWatch;
class PlaylistProvider;

class HeardClock final : public QObject {
    Q_OBJECT
public:
    struct Frame {
        bool playing = false;
        // Where the listener is in the current section's recording.
        qint64 positionMs = 0;
        // The beat on display; none while the current section has no click data.
        std::optional<ClickData> beat;
        int beatIndex = 0;
        // The metronome follows the beats.
        bool running = false;
        // The side the ball swings to: the left while set.
        bool beatSide = true;
        qint64 beatLengthMs = 0;
        // The ball: -1.0 at the left edge, 0.0 in the centre, 1.0 at the right edge.
        double ball = 0.0;
        // The pulse of the display's prompt, 0.2 to 0.5; it holds while nothing plays.
        double pulse = 0.2;
        // While a count-in is heard, the beat of its bar (from 1); 0 otherwise.
        int countInBeat = 0;

        bool operator==(const Frame&) const = default;
    };

    HeardClock(PlaybackWatch& watch, Scheduler& scheduler, QObject* parent = nullptr);
    ~HeardClock() override;

    const Frame& frame() const { return _frame; }
    // The beat's click is heard this long after the beat itself (the metronome's offset).
    qint64 clickOffsetUs() const;

signals:
    // The frame changed: once per display frame while something moves, else on holder changes.
    void advanced();

private:
    void _follow();
    void _tick(qint64 nowMs);
    void _compute(qint64 nowMs);
    // Aims the click timer at the next click of the current voice, or stops it.
    void _aimAtNextClick(qint64 nowMs, qint64 heardUs, const QList<ClickData>& clicks, double factor, bool clickHeard,
                         int heardIndex);

    PlaylistProvider& _playlist;
    Scheduler& _scheduler;
    Scheduler::Id _ticker = Scheduler::NoId;
    Frame _frame;

    // The timer aimed at the next click, and the scheduler time it fires at.
    Scheduler::Id _clickTimer = Scheduler::NoId;
    qint64 _clickTimerAtMs = 0;

    // The holder stops following the beats as the last click it sounds passes; the display
    // keeps that beat until the next click would have been heard.
    std::optional<int> _lastFollowed;
    quint64 _followedVoice = 0;

    // The ball's current swing, on the heard time axis.
    double _ballFrom = 0.0;
    double _ballTo = 0.0;
    qint64 _ballStartUs = 0;
    qint64 _ballLengthUs = 0;

    double _pulsePhase = 0.0;
    std::optional<qint64> _lastTickMs;
};

} // namespace quorvel
