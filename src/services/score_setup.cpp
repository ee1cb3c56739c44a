#include "services/score_setup.h"

#include "models/tempo_range.h"

namespace quorvel {

namespace {

QList<int> multiplied(const QList<int>& tempos, std::optional<int> multiplier)
{
    if (!multiplier)
        return tempos;
    QList<int> result;
    result.reserve(tempos.size());
    for (const int tempo : tempos)
        result.append(tempo * *multiplier);
    return result;
}

std::optional<QString> unusable(const InitSection& section)
{
    if (section.tempoRangeFull.size() != 2)
        return QStringLiteral("tempoRangeFull must hold two tempos");
    if (section.step < 1)
        return QStringLiteral("step must be at least 1");
    if (section.layerStep && *section.layerStep < 1)
        return QStringLiteral("layerStep must be at least 1");
    return std::nullopt;
}

} // namespace

Result<Score> setupScore(const InitScore& delivered, const RemoteAddresses& addresses)
{
    QList<Movement> movements;
    movements.reserve(delivered.movements.size());
    int sectionIndex = 0;
    for (const InitMovement& movement : delivered.movements) {
        QList<Section> sections;
        sections.reserve(movement.sections.size());
        for (const InitSection& section : movement.sections) {
            if (const auto problem = unusable(section))
                return fail(QStringLiteral("section %1 of movement %2: %3").arg(section.key, movement.key, *problem));
            // The tempo shown to the user stays as delivered; only file names and the click
            // track use the multiplied number. Addresses use the section's own movement number.
            const int clickTempo = section.defaultTempo * section.tempoMultiplier.value_or(1);
            const QList<int> fileTempos
                = multiplied(expandTempoRange(section.tempoRangeFull, section.step), section.tempoMultiplier);
            SectionSetup setup;
            setup.scoreId = movement.score.ref;
            setup.movementIndex = movement.index;
            setup.movementKey = movement.key;
            setup.fileList = addresses.setFileList(delivered.slug, delivered.pathName, section.movementIndex,
                                                   fileTempos, section.name);
            setup.clickDataUrl = addresses.getClickDataUrl(delivered.slug, delivered.pathName,
                                                           section.movementIndex, section.name, clickTempo);
            setup.sectionIndex = sectionIndex++;
            sections.append(Section::setUp(section, setup));
        }
        movements.append(Movement::setUp(movement, std::move(sections)));
    }
    return Score::setUp(delivered, std::move(movements));
}

} // namespace quorvel
