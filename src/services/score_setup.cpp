#include "services/score_setup.h"

#include "models/tempo_range.h"
#include "services/score_names.h"

#include <QLoggingCategory>

namespace quorvel {

Q_LOGGING_CATEGORY(lcSetup, "quorvel.setup")

namespace {

// File names use the tempo times the multiplier; a product that does not fit is refused rather
// than wrapped into a negative number.
std::optional<QList<int>> fileTempos(const QList<int>& tempos, std::optional<int> multiplier)
{
    QList<int> result;
    result.reserve(tempos.size());
    for (const int tempo : tempos) {
        const std::optional<int> number = fileTempo(tempo, multiplier);
        if (!number)
            return std::nullopt;
        result.append(*number);
    }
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
    if (const Result<void> names = checkScoreNames(delivered); !names)
        return fail(names.error());
    QList<Movement> movements;
    movements.reserve(delivered.movements.size());
    int sectionIndex = 0;
    for (const InitMovement& movement : delivered.movements) {
        // Every cached file of a section lives under the score it was fetched as; a movement
        // claiming another score would write into that score's cache.
        if (namesAnotherScore(delivered, movement)) {
            qCWarning(lcSetup).noquote() << "refused movement" << movement.key << "of score" << delivered.id
                                         << "naming another score:" << movement.score.ref;
            continue;
        }
        QList<Section> sections;
        sections.reserve(movement.sections.size());
        for (const InitSection& section : movement.sections) {
            if (const auto problem = unusable(section))
                return fail(QStringLiteral("section %1 of movement %2: %3").arg(section.key, movement.key, *problem));
            // The tempo shown to the user stays as delivered; only file names and the click
            // track use the multiplied number. Addresses use the section's own movement number.
            const std::optional<int> clickTempo = fileTempo(section.defaultTempo, section.tempoMultiplier);
            const std::optional<QList<int>> tempos
                = fileTempos(expandTempoRange(section.tempoRangeFull, section.step), section.tempoMultiplier);
            if (!clickTempo || !tempos)
                return fail(QStringLiteral("section %1 of movement %2: tempoMultiplier gives tempos out of range")
                                .arg(section.key, movement.key));
            SectionSetup setup;
            setup.scoreId = delivered.id;
            setup.movementIndex = movement.index;
            setup.movementKey = movement.key;
            setup.fileList = addresses.setFileList(delivered.slug, delivered.pathName, section.movementIndex, *tempos,
                                                   section.name);
            setup.clickDataUrl = addresses.getClickDataUrl(delivered.slug, delivered.pathName,
                                                           section.movementIndex, section.name, *clickTempo);
            setup.sectionIndex = sectionIndex++;
            sections.append(Section::setUp(section, setup));
        }
        movements.append(Movement::setUp(movement, std::move(sections)));
    }
    return Score::setUp(delivered, std::move(movements));
}

} // namespace quorvel
