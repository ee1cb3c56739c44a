#include "actions/practice/heard_clock.h"

#include "actions/practice/playback_watch.h"
#include "providers/playlist/playlist_provider.h"

#include <QEasingCurve>

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

constexpr double pulseLow = 0.2;
constexpr double pulseHigh = 0.5;
constexpr qint64 restingPulseMs = 3000;

// The time of click `index` in the recording at the tempo in force, plus the click's offset.
qint64 soundUs(const QList<ClickData>& clicks, int index, double factor, qint64 offsetUs)
{
    return std::llround(double(clicks[index].time) * 1000.0 / factor) + offsetUs;
}

} // namespace

HeardClock::HeardClock(PlaybackWatch& watch, Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , _playlist(watch.playlist())
    , _scheduler(scheduler)
{
    connect(&watch, &PlaybackWatch::changed, this, &HeardClock::_follow);
    _follow();
}

HeardClock::~HeardClock()
{
    _scheduler.stopTicker(_ticker);
    _scheduler.cancelTimer(_clickTimer);
}

qint64 HeardClock::clickOffsetUs() const
{
    return std::chrono::duration_cast<std::chrono::microseconds>(_playlist.metronome().clickOffset()).count();
}

void HeardClock::_follow()
{
    const bool playing = _playlist.transport().isPlaying();
    if (playing && _ticker == Scheduler::NoId) {
        _lastTickMs = _scheduler.nowMs();
        _ticker = _scheduler.startTicker([this](qint64 nowMs) { _tick(nowMs); });
    } else if (!playing && _ticker != Scheduler::NoId) {
        _scheduler.stopTicker(_ticker);
        _ticker = Scheduler::NoId;
        _lastTickMs.reset();
    }
    _compute(_scheduler.nowMs());
}

void HeardClock::_tick(qint64 nowMs)
{
    _compute(nowMs);
}

void HeardClock::_compute(qint64 nowMs)
{
    const Transport& transport = _playlist.transport();
    const Metronome& metronome = _playlist.metronome();
    Frame next;
    next.playing = transport.isPlaying();
    const qint64 heardUs = next.playing ? transport.heardPosition().count() : transport.currentPosition().count() * 1000;
    next.positionMs = heardUs / 1000;
    next.countInBeat = next.playing ? _playlist.countIn().heardBeatOfBar() : 0;

    const SectionClickData* data = metronome.currentClickData();
    const QList<ClickData> clicks = data ? data->clicks : QList<ClickData>();
    const double factor = std::max(_playlist.tempo().tempoFactor(), 1e-6);

    // The beat whose click the listener hears now; 0 before the first click.
    int heardIndex = 0;
    bool clickHeard = false;
    for (int i = int(clicks.size()) - 1; i >= 0; --i) {
        if (soundUs(clicks, i, factor, clickOffsetUs()) <= heardUs) {
            heardIndex = i;
            clickHeard = true;
            break;
        }
    }

    // Running: while the holder follows the beats, and after it stopped at its last click until
    // that click has had its beat on the display.
    const quint64 voice = transport.currentHandle();
    if (metronome.isRunning() && next.playing) {
        next.running = true;
        _lastFollowed = metronome.currentBeatIndex();
        _followedVoice = voice;
    } else if (next.playing && _lastFollowed && voice == _followedVoice && !clicks.isEmpty()) {
        const int last = std::min(*_lastFollowed, int(clicks.size()) - 1);
        next.running = last + 1 < clicks.size() && heardUs < soundUs(clicks, last + 1, factor, clickOffsetUs());
    }
    if (!next.running)
        _lastFollowed.reset();
    _aimAtNextClick(nowMs, heardUs, next.running && next.playing ? clicks : QList<ClickData>(), factor, clickHeard,
                    heardIndex);

    const QList<qint64> durations = metronome.currentPlaylistDurationBeats();
    if (next.running && !clicks.isEmpty()) {
        next.beatIndex = heardIndex;
        next.beat = clicks[heardIndex];
        next.beatSide = heardIndex % 2 == 0;
        if (!durations.isEmpty()) {
            const int at = std::clamp(heardIndex, 0, int(durations.size()) - 1);
            next.beatLengthMs = std::llround(double(durations[at]) / factor);
        }
    } else {
        next.beatIndex = metronome.currentBeatIndex();
        next.beat = metronome.currentBeatData();
        next.beatSide = metronome.beatSide();
        next.beatLengthMs = next.running ? metronome.beatLength() : 0;
    }

    // The ball swings over one beat from where it was to the side of the beat; a stop sends it
    // to the centre at once, as its swing then has no length.
    const double target = !next.running || !next.beat ? 0.0 : (next.beatSide ? -1.0 : 1.0);
    if (!next.running || !next.beat) {
        _ballFrom = _ballTo = 0.0;
        _ballLengthUs = 0;
    } else if (target != _ballTo || next.beatIndex != _frame.beatIndex || !_frame.running) {
        const qint64 start = clickHeard ? soundUs(clicks, heardIndex, factor, clickOffsetUs()) : heardUs;
        auto at = [this](qint64 us) {
            if (_ballLengthUs <= 0)
                return _ballTo;
            const double t = std::clamp(double(us - _ballStartUs) / double(_ballLengthUs), 0.0, 1.0);
            return _ballFrom + (_ballTo - _ballFrom) * t;
        };
        _ballFrom = _frame.running ? at(start) : 0.0;
        _ballTo = target;
        _ballStartUs = start;
        _ballLengthUs = next.beatLengthMs * 1000;
    }
    if (_ballLengthUs <= 0) {
        next.ball = _ballTo;
    } else {
        const double t = std::clamp(double(heardUs - _ballStartUs) / double(_ballLengthUs), 0.0, 1.0);
        next.ball = _ballFrom + (_ballTo - _ballFrom) * t;
    }

    // The pulse runs while playing, one period per beat (3 s before a beat is known), and holds
    // its value while stopped.
    if (next.playing && _lastTickMs) {
        const qint64 period = next.beatLengthMs > 0 ? next.beatLengthMs : restingPulseMs;
        _pulsePhase = std::fmod(_pulsePhase + double(nowMs - *_lastTickMs) / double(period), 1.0);
        _lastTickMs = nowMs;
    }
    static const QEasingCurve easing(QEasingCurve::InOutQuad);
    const double rise = _pulsePhase < 0.5 ? _pulsePhase * 2.0 : (1.0 - _pulsePhase) * 2.0;
    next.pulse = pulseLow + (pulseHigh - pulseLow) * easing.valueForProgress(rise);

    if (next == _frame)
        return;
    _frame = next;
    emit advanced();
}

void HeardClock::_aimAtNextClick(qint64 nowMs, qint64 heardUs, const QList<ClickData>& clicks, double factor,
                                 bool clickHeard, int heardIndex)
{
    const int nextIndex = clickHeard ? heardIndex + 1 : 0;
    if (nextIndex >= clicks.size()) {
        _scheduler.cancelTimer(_clickTimer);
        _clickTimer = Scheduler::NoId;
        return;
    }
    // The heard position runs at the pace of the clock; a millisecond's margin, and at least one,
    // so that the timer lands just after the click rather than just before it.
    const qint64 untilMs = std::max<qint64>((soundUs(clicks, nextIndex, factor, clickOffsetUs()) - heardUs + 999) / 1000, 0) + 1;
    const qint64 atMs = nowMs + untilMs;
    if (_clickTimer != Scheduler::NoId && std::abs(atMs - _clickTimerAtMs) <= 1)
        return;
    _scheduler.cancelTimer(_clickTimer);
    _clickTimerAtMs = atMs;
    _clickTimer = _scheduler.startTimer(std::chrono::milliseconds(untilMs), [this] {
        _clickTimer = Scheduler::NoId;
        _compute(_scheduler.nowMs());
    });
}

} // namespace quorvel
