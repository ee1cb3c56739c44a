#pragma once
// What the score screen says of a score's practice, in words: a section row's caption, and the
// sentences that stand for the charts ("Section B: 22 minutes this week, up to 92 of 108").
#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace quorvel {

// "22 minutes", "1 minute", "less than a minute", "0 minutes" (to the nearest minute).
QString minutesText(qint64 ms);
// "22 min", "< 1 min", "0 min": the short form of a row.
QString shortMinutesText(qint64 ms);
// "1 h 05 min" from an hour on, else the short form.
QString durationText(qint64 ms);

// A section row's caption: "22 min · 92 bpm", or "22 min" without a clean pass.
QString sectionCaption(qint64 msThisWeek, std::optional<int> bestCleanTempo);

// "Section B: 22 minutes this week, up to 92 of 108"; "…, no clean pass yet" without one. The
// name as the list shows it; `highestTempo` the section's highest recorded tempo.
QString sectionPracticeSummary(const QString& sectionName, qint64 msThisWeek, std::optional<int> bestCleanTempo,
                               std::optional<int> highestTempo);

// The minutes chart in words: the four weeks' and this week's totals and the busiest day.
QString minutesChartSummary(const QDate& first, const QList<qint64>& msPerDay, qint64 msThisWeek);

} // namespace quorvel
