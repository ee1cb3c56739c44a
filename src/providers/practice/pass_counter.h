#pragma once
// The rules that turn what the transport did into passes, as one small value with no clock and
// no engine of its own: a pass opens when a section's voice starts and closes when the section
// is left, and what it counts follows from how and where it was left.
//
// Time played is the time the section sounded: from its start to where it was left, but never
// beyond the end of its recording (a section that ended and waits for the next start has gone
// quiet). A pass is whole when the section
//   - continued into the next one (at its marker or by the continue key) at or after the point
//     where continuing is the program's own way on (the marker, else the start of the last five
//     seconds); a continue before that, as a doubled pedal press right at the start gives, is
//     not a pass,
//   - looped (it reached its loop point, its end),
//   - or was stopped or stepped away from once its music had ended (only its tail was left).
// Anything else (stopped or skipped before the end) is time played but no pass. A whole pass is
// clean when nothing moved the position within it: a seek back repeats part of the section, and
// a seek forward passes over part of it.
//
// A live tempo change splits the pass: its time is counted at each tempo heard, and the pass
// counts once, at the slowest of them, since only that tempo held for the whole section.
#include "models/practice_log.h"

#include <QDate>
#include <QString>

#include <optional>

namespace quorvel {

class PassCounter {
public:
    struct Start {
        QString movementKey;
        QString sectionKey;
        int tempo = 0;
        // The engine frame the section's voice started on.
        qint64 frame = 0;
        // The length of its recording at that tempo.
        qint64 lengthMs = 0;
        // Stopping at or after this position leaves only the tail: the pass is whole.
        qint64 musicEndMs = 0;
        // Continuing at or after this position is the program's own way on.
        qint64 continueFromMs = 0;
        // The movement's tail, which does not stretch with the tempo.
        qint64 tailMs = 0;
        QDate day;
        // The orchestra's tuning it sounds at; none is A = 440 Hz. Every time above is as heard
        // at it.
        std::optional<int> tuningHz = std::nullopt;
    };

    // How the section was left.
    enum class Exit {
        continued, // the next section started while this one played on
        looped,    // it started again at its loop point
        left,      // stopped, skipped, or another section chosen
    };

    explicit PassCounter(int sampleRate = 48000) : _sampleRate(sampleRate > 0 ? sampleRate : 48000) { }

    void setSampleRate(int sampleRate) { _sampleRate = sampleRate > 0 ? sampleRate : _sampleRate; }
    bool isOpen() const { return _open.has_value(); }
    // The section of the pass under way; empty when none is.
    QString sectionKey() const { return _open ? _open->start.sectionKey : QString(); }
    // Where the pass under way stands at the frame, in its recording.
    qint64 positionAt(qint64 frame) const;

    // Opens a pass; one still open is given up first (as left at the new start).
    void open(const Start& start);
    // Closes the pass under way; nothing when none is, or when nothing of it sounded.
    std::optional<PracticePass> close(Exit how, qint64 frame);
    // The voice moved to `positionMs` at the frame.
    void seek(qint64 frame, qint64 positionMs);
    // Another recording of the section took over at the frame, at `tempo`, at the same place in
    // the music.
    void changeTempo(qint64 frame, int tempo);

private:
    struct Segment {
        int tempo = 0;
        qint64 frame = 0;
        qint64 positionMs = 0;
    };
    struct Open {
        Start start;
        Segment segment;
        QList<QPair<int, qint64>> playedMs;
        bool moved = false;
    };

    qint64 _elapsedMs(qint64 fromFrame, qint64 toFrame) const;
    void _closeSegment(qint64 frame);
    void _addPlayed(int tempo, qint64 ms);

    int _sampleRate;
    std::optional<Open> _open;
};

} // namespace quorvel
