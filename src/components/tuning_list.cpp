/*
 * Fills a drop-down with one entry for every whole hertz in the tuning range and stores the hertz
 * as the entry's data; 0 marks the follow entry. Showing a tuning looks that number up, and an
 * entry the performer picks is turned back into a tuning from it.
 */
#include "components/tuning_list.h"

#include <QSignalBlocker>

namespace quorvel {

namespace {
QString tuningEntryText(Tuning tuning)
{
    return tuning.isRecorded() ? QStringLiteral("%1 (as recorded)").arg(tuning.label()) : tuning.label();
}
} // namespace

TuningList::TuningList(const ThemeProvider& theme, Entries entries, QWidget* parent)
    : DropDownList(theme, parent)
    , _follows(entries == Entries::followAndTunings)
{
    if (_follows)
        addItem(QString(), 0);
    for (int hz = Tuning::kLowestHz; hz <= Tuning::kHighestHz; ++hz)
        addItem(tuningEntryText(Tuning { hz }), hz);
    setToolTip(QStringLiteral("Where the orchestra tunes its A. Above 440 it sounds higher and plays a little faster "
                              "(442 is 7.85 cents higher and 0.45 % faster), below 440 lower and slower."));
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int index) { emit tuningChosen(tuningAt(index)); });
    showTuning(_follows ? std::nullopt : std::optional<Tuning>(Tuning {}));
}

void TuningList::showTuning(std::optional<Tuning> tuning, Tuning followed)
{
    const QSignalBlocker quiet(this);
    if (_follows)
        setItemText(0, QStringLiteral("As in Preferences (%1)").arg(followed.label()));
    const int found = findData(tuning ? tuning->hz : 0);
    // Without a follow entry nothing carries 0, so showing none, or a tuning outside the list,
    // selects the recorded tuning.
    setCurrentIndex(found >= 0 ? found : findData(Tuning::kRecordedHz));
}

std::optional<Tuning> TuningList::tuningAt(int index) const
{
    // An index outside the list has no data and reads as 0, which also gives none.
    const int hz = itemData(index).toInt();
    if (hz <= 0)
        return std::nullopt;
    return Tuning { hz };
}

} // namespace quorvel
