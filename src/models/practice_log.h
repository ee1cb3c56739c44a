#pragma once
// The practice log of one score: what the performer played, day by day in their own calendar,
// per section and per tempo heard. Each entry keeps the time the section sounded, the passes
// (plays to its end or to its loop point), the clean ones among them (not stopped and not moved
// back within), and the ladder steps that brought the section to that tempo. Its JSON form is
// the file "practice_log.json" (see practice_log.md beside this file); it never leaves the
// computer.
#include "models/result.h"
#include "models/score.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace quorvel {

// One tempo of one section on one day.
struct TempoPractice {
    // The tempo of the recording heard, in beats per minute.
    int tempo = 0;
    // The orchestra's reference pitch it was heard at; none is A = 440 Hz. A tuning other than
    // 440 plays the recording faster or slower, so the tempo heard is tempo × tuning / 440.
    std::optional<int> tuningHz;
    qint64 playedMs = 0;
    int passes = 0;
    int cleanPasses = 0;
    int ladderSteps = 0;

    // The tempo the performer heard, the tuning taken into account.
    double effectiveTempo() const { return tempo * double(tuningHz.value_or(440)) / 440.0; }

    bool operator==(const TempoPractice&) const = default;
};

struct SectionPractice {
    QString movementKey;
    // Ordered by tempo, then tuning; one entry each.
    QList<TempoPractice> tempos;

    qint64 playedMs() const;
    int passes() const;
    // The highest tempo with a clean pass; none without one.
    std::optional<int> bestCleanTempo() const;

    bool operator==(const SectionPractice&) const = default;
};

struct PracticeDay {
    // By section key.
    QMap<QString, SectionPractice> sections;

    bool operator==(const PracticeDay&) const = default;
};

// One finished play of a section, as the log takes it.
struct PracticePass {
    QString movementKey;
    QString sectionKey;
    // The day it began, in the performer's time zone.
    QDate day;
    // The time heard at each tempo, in the order heard (a live tempo change gives two).
    QList<QPair<int, qint64>> playedMs;
    // The tempo the pass counts at: the slowest heard in it, since the section was played whole
    // at that tempo at least. None when it was not played to its end.
    std::optional<int> passTempo;
    bool clean = false;
    // The orchestra's reference pitch the pass was heard at; none is 440 Hz.
    std::optional<int> tuningHz;

    bool operator==(const PracticePass&) const = default;
};

class PracticeLog {
public:
    static constexpr int kVersion = 1;
    // Tempos the log accepts, as the score documents do.
    static constexpr int kMinTempo = 10;
    static constexpr int kMaxTempo = 400;

    PracticeLog() = default;
    explicit PracticeLog(QString scoreId) : _scoreId(std::move(scoreId)) { }

    const QString& scoreId() const { return _scoreId; }
    const QMap<QDate, PracticeDay>& days() const { return _days; }
    bool isEmpty() const { return _days.isEmpty(); }

    void addPass(const PracticePass& pass);
    void addLadderStep(const QDate& day, const QString& movementKey, const QString& sectionKey, int toTempo,
                       std::optional<int> tuningHz = std::nullopt);

    // The time played from `first` to `last` (both included); of one section, or of all when
    // `sectionKey` is empty.
    qint64 playedMs(const QDate& first, const QDate& last, const QString& sectionKey = {}) const;
    // The highest tempo with a clean pass of the section, on the days from `first` to `last`
    // (every day when either is null).
    std::optional<int> bestCleanTempo(const QString& sectionKey, const QDate& first = {}, const QDate& last = {}) const;
    // The days played (a day whose entries are all zero counts too), first to last.
    QList<QDate> daysPlayed(const QString& sectionKey = {}) const;

    nlohmann::ordered_json toJson() const;
    // Refuses anything but a whole log of this version or an earlier one, naming the offending
    // key ("days[3].sections[0].tempos[1].passes: expected at least 0").
    static Result<PracticeLog> fromJson(const nlohmann::ordered_json& json);

    bool operator==(const PracticeLog&) const = default;

private:
    TempoPractice& _entry(const QDate& day, const QString& movementKey, const QString& sectionKey, int tempo,
                          std::optional<int> tuningHz);

    QString _scoreId;
    QMap<QDate, PracticeDay> _days;
};

// The first day of the week that holds `day`, the week starting on `weekStart`.
QDate startOfWeek(const QDate& day, Qt::DayOfWeek weekStart);

// The log as CSV (RFC 4180, UTF-8, a header line, one row per day, section and tempo), with the
// movement titles and section names of the score where it has them.
QByteArray practiceLogCsv(const PracticeLog& log, const std::optional<Score>& score);

} // namespace quorvel
