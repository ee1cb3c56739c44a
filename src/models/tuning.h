#pragma once
// The orchestra's tuning: the pitch of its A, in whole hertz. Every recording is made at
// A = 440; another tuning resamples every voice of the accompaniment by hz / 440, which makes it
// sound higher or lower and play faster or slower by the same ratio (442 is 7.85 cents higher
// and 0.45 % faster). Times of the recording (click tracks, markers, tails) are heard divided by
// the ratio, and a tempo is heard multiplied by it.
#include <QString>
#include <QtGlobal>

namespace quorvel {

struct Tuning {
    static constexpr int kRecordedHz = 440;
    static constexpr int kLowestHz = 436;
    static constexpr int kHighestHz = 446;

    int hz = kRecordedHz;

    // A stored value made to fit: rounded to whole hertz and held to 436 to 446 Hz; a value that
    // is no number is 440.
    static Tuning fitted(double hz);

    bool isRecorded() const { return hz == kRecordedHz; }
    double ratio() const { return double(hz) / double(kRecordedHz); }
    // A time of the recording as it is heard, and a time heard as it lies in the recording.
    qint64 heardMs(qint64 recordedMs) const;
    qint64 recordedMs(qint64 heardMs) const;
    // A recorded tempo as it is heard.
    double heardTempo(int tempo) const { return tempo * ratio(); }
    // "A = 442 Hz".
    QString label() const;

    friend bool operator==(Tuning, Tuning) = default;
};

} // namespace quorvel
