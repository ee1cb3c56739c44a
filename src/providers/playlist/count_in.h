#pragma once
// The count-in before a section the performer starts: one or two bars of clicks at the
// section's first beat length and tempo, the bell on each bar's first beat, and the section's
// first note exactly one beat after the last click, so that the soloist can press the pedal,
// lift the instrument and come in with the orchestra. The bars are the click track's where it
// marks them (beat 1 twice), else the performer's setting. Off by default; the switch, the bars
// and the setting are kept in the preference store, with the other modes.
#include "providers/playlist/playback_context.h"

#include "models/click_data.h"
#include "models/result.h"

#include <QCoroTask>
#include <QList>

#include <functional>

namespace quorvel {

class CountIn {
public:
    static constexpr int kDefaultBeatsPerBar = 4;
    static constexpr int kMinBeatsPerBar = 2;
    static constexpr int kMaxBeatsPerBar = 6;
    static constexpr int kMaxBars = 2;
    // The first click comes this long after the start is asked for.
    static constexpr qint64 kLeadMs = 60;

    struct Plan {
        int beatsPerBar = kDefaultBeatsPerBar;
        // The click track marks the bars (else the setting decides them).
        bool barsFromClickTrack = false;
        int beats = 0;
        qint64 beatFrames = 0;
        qint64 firstClickFrame = 0;
        // Where the section's first beat is heard, and where its recording starts for that.
        qint64 firstNoteFrame = 0;
        qint64 voiceStartFrame = 0;
        qint64 clickFrame(int beat) const { return firstClickFrame + qint64(beat) * beatFrames; }
        bool isBell(int beat) const { return beat % beatsPerBar == 0; }
        bool operator==(const Plan&) const = default;
    };

    // Beats per bar where the clicks mark bars (from one beat 1 to the next); 0 where they do not.
    static int beatsPerBarOf(const QList<ClickData>& clicks);
    // The count-in of `bars` bars before a section with these clicks (none: the tempo heard
    // gives the beat) at the tempo factor, the first click no earlier than `earliestFrame`.
    static Plan plan(const QList<ClickData>& clicks, double factor, double tempo, int bars, int fallbackBeatsPerBar,
                     qint64 earliestFrame, int sampleRate);

    explicit CountIn(PlaybackContext& context);

    bool isEnabled() const { return _enabled; }
    int bars() const { return _bars; }
    int beatsPerBar() const { return _beatsPerBar; }
    void setEnabled(bool value);
    void toggle() { setEnabled(!_enabled); }
    // Clamped to 1 and kMaxBars.
    void setBars(int bars);
    // Clamped to kMinBeatsPerBar and kMaxBeatsPerBar.
    void setBeatsPerBar(int beats);
    void loadPreferences();

    // The count-in's own click and bell, so that they are told from the metronome's.
    QCoro::Task<Result<void>> loadSounds();
    void forgetSounds();

    // Places the clicks of the plan at the volume; each is told to onClick as it is placed.
    void place(const Plan& plan, double volume);
    // Withdraws the clicks still to come.
    void withdraw();
    // Between the first click and the section's first note.
    bool isCountingIn() const;
    const std::optional<Plan>& placed() const { return _plan; }
    // The beat counted now, from 1; 0 outside the count-in.
    int currentBeat() const;
    // The beat of its bar (from 1) whose click the listener hears now, the output's latency
    // taken off; 0 outside the count-in.
    int heardBeatOfBar() const;

    // A count-in click was placed: its beat from 0, whether it is a bell, and its frame.
    std::function<void(int beat, bool bell, qint64 frame)> onClick;

private:
    PlaybackContext& _context;
    bool _enabled = false;
    int _bars = 1;
    int _beatsPerBar = kDefaultBeatsPerBar;
    quint64 _clickSource = 0;
    quint64 _bellSource = 0;
    std::optional<Plan> _plan;
    QList<quint64> _handles;
};

} // namespace quorvel
