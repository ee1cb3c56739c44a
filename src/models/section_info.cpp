/*
 * Derives a section's tempo range and step from its recordings and shapes them for log lines and
 * JSON. SectionInfo::make() sorts the tempos and stores what tempoRangeAndStep() finds in them.
 * sectionRecord() and toString() read those stored fields without recalculating, so tempos changed
 * afterwards do not reach them.
 */
#include "models/section_info.h"

#include "models/json_writer.h"

#include <algorithm>

namespace quorvel {

TempoRangeAndStep tempoRangeAndStep(QList<int> tempos)
{
    std::sort(tempos.begin(), tempos.end());
    TempoRangeAndStep result;
    if (tempos.isEmpty())
        return result;
    result.minTempo = tempos.first();
    result.maxTempo = tempos.last();
    // unique() only drops neighbouring duplicates, hence the sort above. It does not shorten the
    // list: entries from distinctEnd on are unspecified, so the largest tempo is taken beforehand.
    const auto distinctEnd = std::unique(tempos.begin(), tempos.end());
    const qsizetype distinct = distinctEnd - tempos.begin();
    if (distinct < 2) {
        result.step = kSingleTempoStep;
        return result;
    }
    // For 60, 60, 64, 72 the distinct tempos are 60, 64, 72, the gaps 4 and 8, and the step 4.
    int smallest = tempos.at(1) - tempos.at(0);
    for (qsizetype i = 2; i < distinct; ++i)
        smallest = std::min(smallest, tempos.at(i) - tempos.at(i - 1));
    result.step = smallest;
    return result;
}

SectionInfo SectionInfo::make(QString name, QString movementIndex, QList<int> tempos, QString sectionImage)
{
    std::sort(tempos.begin(), tempos.end());
    // Must come before tempos is moved from below.
    const TempoRangeAndStep range = tempoRangeAndStep(tempos);
    return SectionInfo {
        .name = std::move(name),
        .movementIndex = std::move(movementIndex),
        .tempos = std::move(tempos),
        .sectionImage = std::move(sectionImage),
        .minTempo = range.minTempo,
        .maxTempo = range.maxTempo,
        .step = range.step,
    };
}

QString SectionInfo::toString() const
{
    return QStringLiteral("Section: %1\nTempo Range: %2-%3\nStep: %4\nMovement: %5")
        .arg(name)
        .arg(minTempo)
        .arg(maxTempo)
        .arg(step)
        .arg(movementIndex);
}

Json sectionRecord(const SectionInfo& info, int movementIndex)
{
    Json record = Json::object();
    record["name"] = toJsonValue(info.name);
    record["movementIndex"] = movementIndex;
    record["tempoRangeFull"] = Json::array({ info.minTempo, info.maxTempo });
    record["step"] = info.step;
    record["defaultTempo"] = info.minTempo;
    record["metronomeAvailable"] = true;
    record["autoContinue"] = false;
    record["beatsPerBar"] = 4;
    record["beatLength"] = 4;
    record["updateRequired"] = false;
    record["sectionImage"] = toJsonValue(info.sectionImage);
    return record;
}

} // namespace quorvel
