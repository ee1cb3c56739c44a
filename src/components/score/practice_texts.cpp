/*
 * Turns practice times and tempos into the short captions and full sentences shown beside the
 * charts. Times come in as milliseconds and pass through one rounding helper, so the same time
 * reads as the same number of minutes in each form.
 */
#include "components/score/practice_texts.h"

#include <QLocale>

namespace quorvel {

namespace {

// Half a minute is added before the division to round to the nearest minute: 29999 ms gives 0,
// 30000 gives 1, 90000 gives 2. Times are expected not to be negative.
qint64 roundedMinutes(qint64 ms)
{
    return (ms + 30000) / 60000;
}

} // namespace

QString minutesText(qint64 ms)
{
    const qint64 minutes = roundedMinutes(ms);
    // Tells a little practice from none: 10 seconds also round to 0 but must not read as "0
    // minutes".
    if (minutes == 0 && ms > 0)
        return QStringLiteral("less than a minute");
    return minutes == 1 ? QStringLiteral("1 minute") : QStringLiteral("%1 minutes").arg(minutes);
}

QString shortMinutesText(qint64 ms)
{
    const qint64 minutes = roundedMinutes(ms);
    if (minutes == 0 && ms > 0)
        return QStringLiteral("< 1 min");
    return QStringLiteral("%1 min").arg(minutes);
}

QString durationText(qint64 ms)
{
    const qint64 minutes = roundedMinutes(ms);
    // Decided on the rounded minutes, so 59 and a half minutes already read "1 h 00 min", never
    // "60 min".
    if (minutes < 60)
        return shortMinutesText(ms);
    return QStringLiteral("%1 h %2 min").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString sectionCaption(qint64 msThisWeek, std::optional<int> bestCleanTempo)
{
    const QString minutes = shortMinutesText(msThisWeek);
    return bestCleanTempo ? minutes + QStringLiteral(" \u00b7 %1 bpm").arg(*bestCleanTempo) : minutes;
}

QString sectionPracticeSummary(const QString& sectionName, qint64 msThisWeek, std::optional<int> bestCleanTempo,
                               std::optional<int> highestTempo)
{
    QString text = QStringLiteral("Section %1: %2 this week").arg(sectionName, minutesText(msThisWeek));
    if (!bestCleanTempo)
        return text + QStringLiteral(", no clean pass yet");
    text += QStringLiteral(", up to %1").arg(*bestCleanTempo);
    if (highestTempo)
        text += QStringLiteral(" of %1").arg(*highestTempo);
    return text;
}

QString minutesChartSummary(const QDate& first, const QList<qint64>& msPerDay, qint64 msThisWeek)
{
    qint64 total = 0;
    qsizetype busiest = -1;
    for (qsizetype i = 0; i < msPerDay.size(); ++i) {
        total += msPerDay[i];
        // Strictly greater, so the earlier of two equal days wins. Days without practice are
        // passed over; if all are, busiest stays -1 and the last clause is left out.
        if (msPerDay[i] > 0 && (busiest < 0 || msPerDay[i] > msPerDay[busiest]))
            busiest = i;
    }
    QString text = QStringLiteral("Minutes per day over the last %1 weeks: %2 in all, %3 this week")
                       .arg(msPerDay.size() / 7)
                       .arg(minutesText(total), minutesText(msThisWeek));
    if (busiest >= 0) {
        const QDate day = first.addDays(busiest);
        text += QStringLiteral(", the most on %1 (%2)").arg(QLocale().toString(day, QStringLiteral("dddd d MMMM")), minutesText(msPerDay[busiest]));
    }
    return text;
}

} // namespace quorvel
