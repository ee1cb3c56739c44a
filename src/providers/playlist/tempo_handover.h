#pragma once
// A tempo change while a section plays, on the beat. Every tempo of a section has its own
// recording, and the click track (made at the default tempo, scaled by the tempo factor) says
// where each beat falls in each of them. So the recording of the new tempo can take over from
// the one that plays at a beat both share: at beat k, the new voice begins where its own beat k
// is, on the frame where the old one's beat k is heard, with a short equal-power crossfade
// centred on that frame. Nothing is stretched; the music simply goes on at the other tempo.
//
// This part plans where the hand-over lands and places it with the engine (the section voice
// and its stems); the holder loads the recordings first and, once the beat has come, makes the
// new voice the section's.
#include "providers/playlist/playback_context.h"

#include "models/click_data.h"
#include "models/playlist_classes.h"

#include <QList>
#include <QString>

#include <optional>

namespace quorvel {

class TempoHandOver {
public:
    // The crossfade, centred on the beat: 32 frames, 0.67 ms at 48 kHz. The two recordings play
    // the same music, so around the beat their sustained notes sound the same pitches at phases
    // that differ: while both are heard at once they partly cancel, the longer the more (on the
    // demo's sustained strings the level dips by up to 1.8 dB over 5 ms at this length, 3 dB at
    // 48 frames and 8 dB at 240). Shorter than 16 frames the join itself clicks: its highs rise
    // above the music's own (by 3 dB at 12 frames, 18 dB for a cut). bench_tempo measures both.
    static constexpr int kCrossfadeFrames = 32;
    // The hand-over is placed at least this far ahead of the engine's clock, so that the engine
    // has its frames before it mixes them whatever the window is doing.
    static constexpr qint64 kLeadMs = 60;

    struct Plan {
        // The beat the new recording takes over at, counted from 0 as the click track counts.
        int beatIndex = 0;
        // The frame of the engine's clock where that beat is heard.
        qint64 beatFrame = 0;
        // Where that beat lies in the new recording, in frames.
        qint64 newBeatPosition = 0;
        // Where the crossfade begins on the clock, and where the new voice begins in its source.
        qint64 fadeStartFrame() const { return beatFrame - kCrossfadeFrames / 2; }
        qint64 newStartPosition() const { return newBeatPosition - kCrossfadeFrames / 2; }
        bool operator==(const Plan&) const = default;
    };

    struct Window {
        // The frame on which position 0 of the playing recording falls.
        qint64 oldOrigin = 0;
        // No earlier than this frame may the crossfade begin.
        qint64 earliestFrame = 0;
        // No later than this frame may it end: the section must still be the one that plays.
        qint64 latestFrame = 0;
        // The new recording's length, in frames.
        qint64 newLengthFrames = 0;
        int sampleRate = 48000;
    };

    // The first beat of the clicks at which the hand-over fits the window, with the factors
    // (tempo over default tempo) of the playing and the new recording; none when none fits.
    static std::optional<Plan> plan(const QList<ClickData>& clicks, double oldFactor, double newFactor, const Window& window);

    // One stem handing over to the stem of the same group at the new tempo.
    struct StemHandOver {
        QString layerName;
        quint64 oldHandle = 0;
        quint64 newHandle = 0;
    };

    // What is placed and waits for its beat.
    struct Pending {
        QString sectionKey;
        int fromTempo = 0;
        int toTempo = 0;
        Plan plan;
        quint64 oldVoice = 0;
        quint64 oldSource = 0;
        quint64 newVoice = 0;
        quint64 newSource = 0;
        bool newSourceIsLocal = false;
        // The stems at the new tempo, with their voices, when the section's stems play along; the
        // old pool's sources go once they have faded.
        std::optional<QList<LayerPlayer>> newStems;
        QList<StemHandOver> stems;
    };

    explicit TempoHandOver(PlaybackContext& context);

    const std::optional<Pending>& pending() const { return _pending; }
    // Places the crossfades of the section voice and of every stem (the old stems that have no
    // new one fade out alone) and keeps them pending. `stemVolume` gives a new stem its level.
    void place(Pending pending, const QList<LayerPlayer>& oldStems, const std::function<double(const QString&)>& stemVolume);
    // The beat has come: the placed hand-over is the caller's to make the section's.
    bool isDue() const;
    // The crossfade has begun on the clock: it can no longer be withdrawn.
    bool hasBegun() const;
    std::optional<Pending> take();
    // Withdraws what was placed: the new voices never sound, the old ones play on. The loaded
    // recordings come back to the caller, who keeps or disposes them.
    std::optional<Pending> withdraw();
    // The engine dropped everything (a new session): nothing is pending any more.
    void forget() { _pending.reset(); }

private:
    PlaybackContext& _context;
    std::optional<Pending> _pending;
};

} // namespace quorvel
