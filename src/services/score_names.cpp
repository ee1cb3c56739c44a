/*
 * Checks a delivered score before anything is built from it. Helpers for one name, a list and a
 * section throw a JsonError from whatever depth the bad name is found, and checkScoreNames runs
 * them inside readJson and hands the outcome on as a Result. checkDeliveredScore adds a second
 * pass over the movements' score references.
 */
#include "services/score_names.h"

#include "models/json_reader.h"
#include "services/remote_addresses.h"

namespace quorvel {

namespace {

void requireSegment(const QString& name, const QString& path)
{
    if (!RemoteAddresses::isSegmentName(name))
        throw JsonError(path, QStringLiteral("cannot be one path segment"));
}

// An absent list passes like an empty one. Entries are checked under their own index, so the error
// points at the entry and not just at the list.
void requireSegments(const std::optional<QStringList>& names, const QString& path)
{
    if (!names)
        return;
    for (qsizetype i = 0; i < names->size(); ++i)
        requireSegment(names->at(i), jsonPath(path, i));
}

void checkSection(const InitSection& section, const QString& path)
{
    requireSegment(section.key, jsonPath(path, "_key"));
    requireSegment(section.name, jsonPath(path, "name"));
    requireSegments(section.layers, jsonPath(path, "layers"));
    // What has to be a segment is the name that imageName derives from the reference, while the
    // error path points at the reference itself, the key a content maker can edit.
    if (section.sectionImage) {
        requireSegment(RemoteAddresses::imageName(section.sectionImage->asset.ref),
                       jsonPath(jsonPath(jsonPath(path, "sectionImage"), "asset"), "_ref"));
    }
}

} // namespace

Result<void> checkScoreNames(const InitScore& score)
{
    // The returned true carries no information; what counts is whether checked holds an error.
    const Result<bool> checked = readJson([&] {
        requireSegment(score.id, QStringLiteral("_id"));
        requireSegment(score.slug, QStringLiteral("slug"));
        requireSegment(score.pathName, QStringLiteral("pathName"));
        requireSegments(score.layers, QStringLiteral("layers"));
        for (qsizetype m = 0; m < score.movements.size(); ++m) {
            const QString sectionsPath = jsonPath(jsonPath(QStringLiteral("movements"), m), "sections");
            const QList<InitSection>& sections = score.movements[m].sections;
            for (qsizetype s = 0; s < sections.size(); ++s)
                checkSection(sections[s], jsonPath(sectionsPath, s));
        }
        return true;
    });
    if (!checked)
        return fail(checked.error());
    return {};
}

bool namesAnotherScore(const InitScore& score, const InitMovement& movement)
{
    // A draft ("drafts.<id>") holds the movements of the score it replaces once published, and
    // they name that score.
    static const QString draftPrefix = QStringLiteral("drafts.");
    // With the identifier "drafts.abc", published is "abc" and a movement may name either. With
    // "abc" both comparisons are the same, so a movement naming "drafts.abc" counts as another
    // score's.
    const QString published = score.id.startsWith(draftPrefix) ? score.id.mid(draftPrefix.size()) : score.id;
    return movement.score.ref != score.id && movement.score.ref != published;
}

Result<void> checkDeliveredScore(const InitScore& score)
{
    // Names come first, so a bad name in the last movement is reported ahead of a foreign
    // reference in the first.
    if (const Result<void> names = checkScoreNames(score); !names)
        return names;
    for (qsizetype m = 0; m < score.movements.size(); ++m) {
        // Stricter than setupScore, which leaves such a movement out and carries on: here one is
        // enough to fail the whole score.
        if (namesAnotherScore(score, score.movements[m]))
            return fail(QStringLiteral("movements[%1].score._ref: names another score (%2)")
                            .arg(m)
                            .arg(score.movements[m].score.ref));
    }
    return {};
}

} // namespace quorvel
