/*
 * Calculates in output frames where the clicks of a count-in, the first note and the start of the
 * recordings fall, and has the backend play the clicks there. plan() only computes; place() keeps
 * the plan and schedules its clicks with the sources from loadSounds(). The beat queries compare
 * the backend's current frame with the kept plan, so they need no timer or counter.
 */
#include "providers/playlist/count_in.h"

#include "providers/playlist/metronome.h"

#include "platform/preference_store.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

// Measures the distance between the first two clicks marked as beat 1: for beats 3, 4, 1, 2, 3, 1
// these are at 2 and 5, giving 3. With fewer than two such clicks the result is 0, and plan() uses
// the fallback.
int CountIn::beatsPerBarOf(const QList<ClickData>& clicks)
{
    qsizetype first = -1;
    for (qsizetype i = 0; i < clicks.size(); ++i) {
        if (clicks[i].beat != 1)
            continue;
        if (first >= 0)
            return int(i - first);
        first = i;
    }
    return 0;
}

CountIn::Plan CountIn::plan(const QList<ClickData>& clicks, double factor, double tempo, int bars, int fallbackBeatsPerBar,
                            qint64 earliestFrame, int sampleRate)
{
    Plan plan;
    const int marked = beatsPerBarOf(clicks);
    plan.barsFromClickTrack = marked >= kMinBeatsPerBar;
    plan.beatsPerBar = plan.barsFromClickTrack ? marked : std::clamp(fallbackBeatsPerBar, kMinBeatsPerBar, kMaxBeatsPerBar);
    plan.beats = std::clamp(bars, 1, kMaxBars) * plan.beatsPerBar;
    // Click times are divided by the factor: at 0.5, a beat of 500 ms lasts 1000 ms. Zero or less
    // counts as 1.
    const double safeFactor = factor > 0.0 ? factor : 1.0;
    // The first beat's length at the tempo in force; without clicks, the tempo's own beat.
    const double beatMs = clicks.size() >= 2 ? double(clicks[1].time - clicks[0].time) / safeFactor
                                             : 60000.0 / std::max(tempo, 1.0);
    // At least one frame, because the beat queries divide by this.
    plan.beatFrames = std::max<qint64>(std::llround(beatMs * sampleRate / 1000.0), 1);
    // The section's first beat may come some way into its recording.
    const qint64 firstBeatInRecording = clicks.isEmpty() ? 0 : std::llround(double(clicks[0].time) / safeFactor * sampleRate / 1000.0);
    // The voices never start before earliestFrame. Take a count of 96000 frames and an earliest
    // frame of 1000. A first beat 48000 frames into the recording puts the first click at 1000,
    // the note at 97000 and the voices at 49000. A first beat at 120000 delays the click to 25000,
    // and the voices start at 1000.
    const qint64 countFrames = qint64(plan.beats) * plan.beatFrames;
    plan.firstClickFrame = earliestFrame + std::max<qint64>(firstBeatInRecording - countFrames, 0);
    plan.firstNoteFrame = plan.firstClickFrame + countFrames;
    plan.voiceStartFrame = plan.firstNoteFrame - firstBeatInRecording;
    return plan;
}

CountIn::CountIn(PlaybackContext& context)
    : _context(context)
{
}

void CountIn::setEnabled(bool value)
{
    _enabled = value;
    _context.preferences.setBool(PreferenceKeys::countInEnabled, value);
    _context.notify();
}

void CountIn::setBars(int bars)
{
    _bars = std::clamp(bars, 1, kMaxBars);
    _context.preferences.setReal(PreferenceKeys::countInBars, double(_bars));
    _context.notify();
}

void CountIn::setBeatsPerBar(int beats)
{
    _beatsPerBar = std::clamp(beats, kMinBeatsPerBar, kMaxBeatsPerBar);
    _context.preferences.setReal(PreferenceKeys::countInBeatsPerBar, double(_beatsPerBar));
    _context.notify();
}

void CountIn::loadPreferences()
{
    PreferenceStore& store = _context.preferences;
    _enabled = store.getBool(PreferenceKeys::countInEnabled).value_or(false);
    const double bars = store.getReal(PreferenceKeys::countInBars).value_or(1.0);
    // Rounding a value that is not finite has no defined result, so such a value becomes one bar;
    // 2.6 becomes 3.
    _bars = std::isfinite(bars) ? std::clamp(int(std::lround(bars)), 1, kMaxBars) : 1;
    const double beats = store.getReal(PreferenceKeys::countInBeatsPerBar).value_or(double(kDefaultBeatsPerBar));
    _beatsPerBar = std::isfinite(beats) ? std::clamp(int(std::lround(beats)), kMinBeatsPerBar, kMaxBeatsPerBar)
                                        : kDefaultBeatsPerBar;
    _context.notify();
}

QCoro::Task<Result<void>> CountIn::loadSounds()
{
    const MetronomeSounds sounds = co_await loadMetronomeSounds(_context);
    if (sounds.stale)
        co_return fail(QStringLiteral("the session was replaced"));
    // Stored before the error is looked at; place() skips a source of 0.
    _clickSource = sounds.click;
    _bellSource = sounds.bell;
    if (!sounds.error.isEmpty())
        co_return fail(sounds.error);
    co_return Result<void>();
}

void CountIn::forgetSounds()
{
    _clickSource = 0;
    _bellSource = 0;
    _handles.clear();
    _plan.reset();
}

void CountIn::place(const Plan& plan, double volume)
{
    // Clicks of an earlier plan that are still to come must not sound among the new ones.
    withdraw();
    _plan = plan;
    for (int beat = 0; beat < plan.beats; ++beat) {
        const bool bell = plan.isBell(beat);
        const quint64 source = bell ? _bellSource : _clickSource;
        const qint64 frame = plan.clickFrame(beat);
        if (source)
            _handles.append(_context.backend.playAtFrame(source, frame, volume));
        // Called even when there is no source to play, so a listener can follow a silent count.
        if (onClick)
            onClick(beat, bell, frame);
    }
    _context.notify();
}

void CountIn::withdraw()
{
    // A click that has begun plays out; those still to come never sound.
    for (const quint64 handle : std::as_const(_handles)) {
        // Position 0 is taken to mean that the click has not begun.
        if (_context.backend.position(handle).count() == 0)
            _context.backend.stop(handle);
    }
    _handles.clear();
    // A plan whose first note has been reached is kept; one still counting is dropped, which ends
    // isCountingIn().
    if (_plan && isCountingIn())
        _plan.reset();
}

bool CountIn::isCountingIn() const
{
    if (!_plan)
        return false;
    const qint64 now = _context.backend.currentFrame();
    return now < _plan->firstNoteFrame;
}

int CountIn::heardBeatOfBar() const
{
    if (!_plan)
        return 0;
    PlaybackBackend& backend = _context.backend;
    // The latency is in microseconds: 20000 at 48000 Hz makes 960 frames.
    const qint64 latency = backend.outputLatency().count() * backend.sampleRate() / 1000000;
    const qint64 heard = backend.currentFrame() - latency;
    if (heard < _plan->firstClickFrame || heard >= _plan->firstNoteFrame)
        return 0;
    const int beat = int((heard - _plan->firstClickFrame) / _plan->beatFrames);
    // Starts again at 1 in each bar: in bars of four, the sixth click has index 5 and gives 2.
    return beat % _plan->beatsPerBar + 1;
}

int CountIn::currentBeat() const
{
    if (!isCountingIn())
        return 0;
    const qint64 now = _context.backend.currentFrame();
    if (now < _plan->firstClickFrame)
        return 0;
    // Runs on through all bars and ignores the output latency, unlike heardBeatOfBar().
    return int((now - _plan->firstClickFrame) / _plan->beatFrames) + 1;
}

} // namespace quorvel
