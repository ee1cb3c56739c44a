/*
 * Keeps a score's practice figures in a map of days, each a map of sections holding a sorted list
 * of tempo entries. New passes and ladder steps both go through _entry, which finds or creates the
 * one entry for a day, section, tempo and tuning. The JSON reader enforces the same order and
 * uniqueness, because _entry's binary search relies on them. Queries and the CSV export walk the
 * maps in date order.
 */
#include "models/practice_log.h"

#include "models/json_reader.h"
#include "models/json_writer.h"

#include <QHash>

#include <algorithm>
#include <set>

namespace quorvel {

namespace {

// No day holds more than a day of playing.
constexpr qint64 kMaxPlayedMsPerEntry = 24LL * 60 * 60 * 1000;
// The tunings an orchestra may ask for, with room to spare.
constexpr int kMinTuningHz = 400;
constexpr int kMaxTuningHz = 480;

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// A missing tuning ranks as 440, so at tempo 60 an entry without one sorts between 438 and 442.
// Two entries are duplicates when neither comes before the other; the reader and _entry must both
// use this order.
bool tempoOrder(const TempoPractice& a, const TempoPractice& b)
{
    if (a.tempo != b.tempo)
        return a.tempo < b.tempo;
    return a.tuningHz.value_or(440) < b.tuningHz.value_or(440);
}

// Both bounds are accepted values; anything outside them throws with the path of the key.
int boundedInteger(const JsonObject& object, std::string_view key, int low, int high)
{
    const int value = object.integer(key);
    if (value < low || value > high)
        throw JsonError(object.pathOf(key), QStringLiteral("expected %1 to %2").arg(low).arg(high));
    return value;
}

TempoPractice readTempoPractice(const Json& value, const QString& path)
{
    const JsonObject object(value, path);
    TempoPractice entry;
    entry.tempo = boundedInteger(object, "tempo", PracticeLog::kMinTempo, PracticeLog::kMaxTempo);
    if (const std::optional<int> tuning = object.optionalInteger("tuning")) {
        if (*tuning < kMinTuningHz || *tuning > kMaxTuningHz)
            throw JsonError(object.pathOf("tuning"), QStringLiteral("expected %1 to %2").arg(kMinTuningHz).arg(kMaxTuningHz));
        // An explicit 440 is stored as none, as _entry does. Kept as 440, it would not equal the
        // none that _entry looks for, and a second entry for the same tempo would be inserted
        // beside it.
        if (*tuning != 440)
            entry.tuningHz = tuning;
    }
    entry.playedMs = object.integer64("playedMs");
    if (entry.playedMs < 0 || entry.playedMs > kMaxPlayedMsPerEntry)
        throw JsonError(object.pathOf("playedMs"), QStringLiteral("expected 0 to %1").arg(kMaxPlayedMsPerEntry));
    entry.passes = boundedInteger(object, "passes", 0, 1000000);
    // The upper bound is the pass count just read, so "passes" has to come first: with 3 passes, 0
    // to 3 clean ones are accepted.
    entry.cleanPasses = boundedInteger(object, "cleanPasses", 0, entry.passes);
    entry.ladderSteps = boundedInteger(object, "ladderSteps", 0, 1000000);
    return entry;
}

std::pair<QString, SectionPractice> readSectionPractice(const Json& value, const QString& path)
{
    const JsonObject object(value, path);
    const QString key = object.text("sectionKey");
    if (key.isEmpty())
        throw JsonError(object.pathOf("sectionKey"), QStringLiteral("expected a key"));
    SectionPractice section;
    section.movementKey = object.text("movementKey");
    section.tempos = object.list("tempos", readTempoPractice);
    // Comparing neighbours is enough to prove the whole list sorted. The order is strict, so a
    // repeat fails too: tempos 60 and 60 with the same tuning are refused at index 1.
    for (qsizetype i = 1; i < section.tempos.size(); ++i) {
        if (!tempoOrder(section.tempos[i - 1], section.tempos[i]))
            throw JsonError(jsonPath(object.pathOf("tempos"), i), QStringLiteral("expected tempos in ascending order, each once"));
    }
    return { key, section };
}

std::pair<QDate, PracticeDay> readPracticeDay(const Json& value, const QString& path)
{
    const JsonObject object(value, path);
    const QString text = object.text("date");
    const QDate date = QDate::fromString(text, kDateFormat);
    if (!date.isValid())
        throw JsonError(object.pathOf("date"), QStringLiteral("expected a date as yyyy-MM-dd"));
    PracticeDay day;
    const QList<std::pair<QString, SectionPractice>> sections = object.list("sections", readSectionPractice);
    // QMap::insert replaces the value of an existing key, so without this check a repeated section
    // would silently drop the figures of the first one.
    for (qsizetype i = 0; i < sections.size(); ++i) {
        if (day.sections.contains(sections[i].first))
            throw JsonError(jsonPath(object.pathOf("sections"), i), QStringLiteral("section given twice"));
        day.sections.insert(sections[i].first, sections[i].second);
    }
    return { date, day };
}

Json tempoJson(const TempoPractice& entry)
{
    // Each inner pair begins with a string, so the braces build a JSON object and not an array.
    return Json { { "tempo", entry.tempo },
                  { "tuning", toJsonValue(entry.tuningHz) },
                  { "playedMs", entry.playedMs },
                  { "passes", entry.passes },
                  { "cleanPasses", entry.cleanPasses },
                  { "ladderSteps", entry.ladderSteps } };
}

// A cell that a spreadsheet would take for a formula is written as text.
QString csvCell(QString text)
{
    // The apostrophe goes in before the quoting below, so it ends up inside the quotes: =A,B
    // becomes '=A,B and then "'=A,B".
    if (!text.isEmpty() && QStringLiteral("=+-@\t\r").contains(text.front()))
        text.prepend(u'\'');
    if (text.contains(u',') || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r')) {
        // Inner quotes are doubled before the outer pair is added; the other way round, the outer
        // pair would be doubled as well.
        text.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        return u'"' + text + u'"';
    }
    return text;
}

} // namespace

qint64 SectionPractice::playedMs() const
{
    qint64 total = 0;
    for (const TempoPractice& entry : tempos)
        total += entry.playedMs;
    return total;
}

int SectionPractice::passes() const
{
    int total = 0;
    for (const TempoPractice& entry : tempos)
        total += entry.passes;
    return total;
}

std::optional<int> SectionPractice::bestCleanTempo() const
{
    std::optional<int> best;
    for (const TempoPractice& entry : tempos) {
        // Compares the tempo of the recording, not effectiveTempo, so the tuning has no influence.
        // With clean passes at 60 and only unclean ones at 80, the result is 60.
        if (entry.cleanPasses > 0 && (!best || entry.tempo > *best))
            best = entry.tempo;
    }
    return best;
}

// Finds the entry or creates it with zero counts, adding the day and section on first use. The
// reference points into the section's list, and a later call may insert there, so use it before
// calling again.
TempoPractice& PracticeLog::_entry(const QDate& day, const QString& movementKey, const QString& sectionKey, int tempo,
                                   std::optional<int> tuningHz)
{
    SectionPractice& section = _days[day].sections[sectionKey];
    // The first movement key given for a section on a day stays; later calls do not change it.
    if (section.movementKey.isEmpty())
        section.movementKey = movementKey;
    // A = 440 is the tuning every recording has; it is kept as none.
    if (tuningHz == 440)
        tuningHz.reset();
    TempoPractice probe;
    probe.tempo = tempo;
    probe.tuningHz = tuningHz;
    // Yields the first entry not ordered before the probe, which is either the match or the place
    // to insert. With 60 and 80 present, 70 goes in at index 1 and the list stays sorted.
    const auto at = std::lower_bound(section.tempos.begin(), section.tempos.end(), probe, tempoOrder);
    if (at != section.tempos.end() && at->tempo == tempo && at->tuningHz == tuningHz)
        return *at;
    return *section.tempos.insert(at, probe);
}

// Time is credited to each tempo heard, but the pass counts once. With 5000 ms at 100, 7000 ms at
// 80 and a pass tempo of 80, both entries gain their time and only the one at 80 gains a pass.
void PracticeLog::addPass(const PracticePass& pass)
{
    for (const auto& [tempo, ms] : pass.playedMs)
        _entry(pass.day, pass.movementKey, pass.sectionKey, tempo, pass.tuningHz).playedMs += ms;
    // Without a pass tempo only the time is kept, and the clean flag is ignored. This nesting also
    // keeps cleanPasses from outgrowing passes, which the reader insists on.
    if (pass.passTempo) {
        TempoPractice& entry = _entry(pass.day, pass.movementKey, pass.sectionKey, *pass.passTempo, pass.tuningHz);
        ++entry.passes;
        if (pass.clean)
            ++entry.cleanPasses;
    }
}

// A step to a tempo not yet played that day creates an entry with no time or passes, so daysPlayed
// lists the day all the same.
void PracticeLog::addLadderStep(const QDate& day, const QString& movementKey, const QString& sectionKey, int toTempo,
                                std::optional<int> tuningHz)
{
    ++_entry(day, movementKey, sectionKey, toTempo, tuningHz).ladderSteps;
}

qint64 PracticeLog::playedMs(const QDate& first, const QDate& last, const QString& sectionKey) const
{
    qint64 total = 0;
    // Starts at the first logged day on or after `first`, so days without practice need no entry.
    // A range whose end lies before its start gives 0.
    for (auto day = _days.lowerBound(first); day != _days.end() && day.key() <= last; ++day) {
        if (sectionKey.isEmpty()) {
            for (const SectionPractice& section : day->sections)
                total += section.playedMs();
        } else if (const auto section = day->sections.constFind(sectionKey); section != day->sections.cend()) {
            total += section->playedMs();
        }
    }
    return total;
}

std::optional<int> PracticeLog::bestCleanTempo(const QString& sectionKey, const QDate& first, const QDate& last) const
{
    const bool everyDay = first.isNull() || last.isNull();
    std::optional<int> best;
    for (auto day = everyDay ? _days.begin() : _days.lowerBound(first); day != _days.end(); ++day) {
        // Days come in ascending order, so nothing after this one can fall within the range.
        if (!everyDay && day.key() > last)
            break;
        const auto section = day->sections.constFind(sectionKey);
        if (section == day->sections.cend())
            continue;
        const std::optional<int> tempo = section->bestCleanTempo();
        if (tempo && (!best || *tempo > *best))
            best = tempo;
    }
    return best;
}

QList<QDate> PracticeLog::daysPlayed(const QString& sectionKey) const
{
    QList<QDate> out;
    for (auto day = _days.begin(); day != _days.end(); ++day) {
        // Tests whether the section has a record that day, not whether any time was played.
        if (sectionKey.isEmpty() || day->sections.contains(sectionKey))
            out.append(day.key());
    }
    return out;
}

// Both maps iterate in key order and the tempo lists are kept sorted, so equal logs give the same
// document whatever order their passes were added in.
nlohmann::ordered_json PracticeLog::toJson() const
{
    Json days = Json::array();
    for (auto day = _days.begin(); day != _days.end(); ++day) {
        Json sections = Json::array();
        for (auto section = day->sections.begin(); section != day->sections.end(); ++section) {
            Json tempos = Json::array();
            for (const TempoPractice& entry : section->tempos)
                tempos.push_back(tempoJson(entry));
            sections.push_back(Json { { "sectionKey", toJsonValue(section.key()) },
                                      { "movementKey", toJsonValue(section->movementKey) },
                                      { "tempos", std::move(tempos) } });
        }
        days.push_back(Json { { "date", toJsonValue(day.key().toString(kDateFormat)) }, { "sections", std::move(sections) } });
    }
    return Json { { "version", kVersion }, { "scoreId", toJsonValue(_scoreId) }, { "days", std::move(days) } };
}

Result<PracticeLog> PracticeLog::fromJson(const nlohmann::ordered_json& json)
{
    return readJson([&] {
        const JsonObject object(json, QString());
        // The version is checked before the other keys, so a newer log is refused for its version
        // and not for some key whose form has changed.
        const int version = object.integer("version");
        if (version < 1)
            throw JsonError(object.pathOf("version"), QStringLiteral("expected 1 or more"));
        if (version > kVersion)
            throw JsonError(object.pathOf("version"),
                            QStringLiteral("version %1 is newer than this program reads (%2)").arg(version).arg(kVersion));
        PracticeLog log(object.text("scoreId"));
        const QList<std::pair<QDate, PracticeDay>> days = object.list("days", readPracticeDay);
        for (qsizetype i = 0; i < days.size(); ++i) {
            // A repeated day would replace the earlier one in the map and lose its sections, so it
            // is refused.
            if (log._days.contains(days[i].first))
                throw JsonError(jsonPath(object.pathOf("days"), i), QStringLiteral("day given twice"));
            log._days.insert(days[i].first, days[i].second);
        }
        return log;
    });
}

QDate startOfWeek(const QDate& day, Qt::DayOfWeek weekStart)
{
    // Qt numbers the days 1 for Monday to 7 for Sunday. Adding 7 keeps the remainder from going
    // negative: for a Wednesday with weeks starting on Sunday, (3 - 7 + 7) % 7 = 3 days back.
    const int back = (day.dayOfWeek() - int(weekStart) + 7) % 7;
    return day.addDays(-back);
}

QByteArray practiceLogCsv(const PracticeLog& log, const std::optional<Score>& score)
{
    // Both tables stay empty without a score, and the lookups below then fall back to the keys.
    // The same happens for a movement or section the score no longer has.
    QHash<QString, QString> movementTitles;
    QHash<QString, QString> sectionNames;
    if (score) {
        for (const Movement& movement : score->setupMovements) {
            movementTitles.insert(movement.key, movement.title);
            for (const Section& section : movement.setupSections)
                sectionNames.insert(section.key, QString(section.name).replace(u'_', u' '));
        }
    }
    QString text = QStringLiteral("Date,Movement,Section,Tempo (bpm),Tuning (Hz),Minutes,Passes,Clean passes,Ladder steps\r\n");
    for (auto day = log.days().begin(); day != log.days().end(); ++day) {
        for (auto section = day->sections.begin(); section != day->sections.end(); ++section) {
            for (const TempoPractice& entry : section->tempos) {
                // Only the two text cells can need quoting. QString::number writes a decimal point
                // whatever the locale, so no number holds a comma; 90000 ms becomes 1.50 minutes.
                // A missing tuning is written out as 440.
                const QStringList cells {
                    day.key().toString(kDateFormat),
                    csvCell(movementTitles.value(section->movementKey, section->movementKey)),
                    csvCell(sectionNames.value(section.key(), section.key())),
                    QString::number(entry.tempo),
                    QString::number(entry.tuningHz.value_or(440)),
                    QString::number(double(entry.playedMs) / 60000.0, 'f', 2),
                    QString::number(entry.passes),
                    QString::number(entry.cleanPasses),
                    QString::number(entry.ladderSteps),
                };
                text += cells.join(u',') + QStringLiteral("\r\n");
            }
        }
    }
    return text.toUtf8();
}

} // namespace quorvel
