/*
 * Builds a set-up section from a delivered one, moves the user's settings in and out of it, and
 * writes its JSON form. setUp comes first, since fitted compares saved settings with the tempos
 * and layers it leaves in the section. Settings read from a file should pass through fitted before
 * withSettings, which copies what it is given without checking. settings gives the same group of
 * values back.
 */
#include "models/section.h"

#include "models/duration.h"
#include "models/json_writer.h"
#include "models/tempo_range.h"

namespace quorvel {

Section Section::setUp(const InitSection& delivered, const SectionSetup& setup)
{
    Section section;
    // Copies the whole delivered part in one step, so it must come before the lines that replace
    // movementIndex, tempoRangeLayers and userTempo.
    static_cast<InitSection&>(section) = delivered;
    section.movementIndex = setup.movementIndex;
    section.tempoRangeLayers = expandLayerTempoRange(delivered.tempoRangeLayers, delivered.layerStep);
    // The delivered tempo is not a choice the user made in this program.
    section.userTempo = std::nullopt;
    section.scoreId = setup.scoreId;
    // The caller's fileList is matched to this list by position, so both must come from the same
    // range and step.
    section.tempoRange = expandTempoRange(delivered.tempoRangeFull, delivered.step);
    section.fileList = setup.fileList;
    section.clickDataUrl = setup.clickDataUrl;
    section.sectionIndex = setup.sectionIndex;
    section.movementKey = setup.movementKey;
    return section;
}

Section Section::withSettings(const SectionUserSettings& settings) const
{
    Section copy = *this;
    copy.userTempo = settings.userTempo;
    copy.userLayerTempo = settings.userLayerTempo;
    copy.autoContinue = settings.autoContinue;
    copy.sectionVolume = settings.sectionVolume;
    copy.skipped = settings.skipped;
    copy.looped = settings.looped;
    copy.layers = settings.layers;
    copy.ladder = settings.ladder;
    return copy;
}

SectionUserSettings Section::fitted(SectionUserSettings settings, QStringList* notes) const
{
    const auto note = [&](const QString& text) {
        if (notes)
            notes->append(text);
    };
    // With tempos 60, 64 and 68, a saved 66 is noted and dropped, while an absent tempo passes
    // without a note.
    if (settings.userTempo && !tempoRange.contains(*settings.userTempo)) {
        note(QStringLiteral("Section %1 does not offer the saved tempo %2: its default tempo %3 plays.")
                 .arg(name)
                 .arg(*settings.userTempo)
                 .arg(defaultTempo));
        settings.userTempo.reset();
    }
    // A section with no layer tempos at all drops a saved layer tempo too.
    if (settings.userLayerTempo && !(tempoRangeLayers && tempoRangeLayers->contains(*settings.userLayerTempo))) {
        note(QStringLiteral("Section %1 has no layers at the saved tempo %2: its default layer tempo plays.")
                 .arg(name)
                 .arg(*settings.userLayerTempo));
        settings.userLayerTempo.reset();
    }
    // NaN fails both comparisons and takes the recorded level.
    if (!(settings.sectionVolume >= 0.0 && settings.sectionVolume <= 2.0))
        settings.sectionVolume = settings.sectionVolume > 2.0 ? 2.0 : settings.sectionVolume < 0.0 ? 0.0 : 1.0;
    // An absent list stays absent. Where the section has just "s", a saved "s" and "hn" becomes
    // "s", with one note however many layers go; a section without layers leaves an empty list.
    if (settings.layers) {
        const qsizetype before = settings.layers->size();
        settings.layers->removeIf([&](const QString& layer) { return !layers || !layers->contains(layer); });
        if (settings.layers->size() != before)
            note(QStringLiteral("Section %1 has not every saved layer: the others are left out.").arg(name));
    }
    return settings;
}

SectionUserSettings Section::settings() const
{
    // Filled by position, so the order must follow the fields of SectionUserSettings; skipped and
    // looped are both bool and could be swapped without a compile error.
    return SectionUserSettings { userTempo, userLayerTempo, autoContinue, sectionVolume, skipped, looped, layers, ladder };
}

Json Section::toJson() const
{
    // The ladder is left out as well; SectionPrefs::toJson stores it, together with looped.
    Json out = Json::object();
    out["metronomeAvailable"] = toJsonValue(metronomeAvailable);
    out["name"] = toJsonValue(name);
    out["movementIndex"] = movementIndex;
    out["_key"] = toJsonValue(key);
    out["tempoRangeFull"] = toJsonValue(tempoRangeFull);
    out["tempoRangeLayers"] = toJsonValue(tempoRangeLayers);
    out["layerStep"] = toJsonValue(layerStep);
    out["step"] = step;
    out["defaultTempo"] = defaultTempo;
    out["tempoRange"] = toJsonValue(tempoRange);
    out["fileList"] = toJsonValue(fileList);
    out["defaultSectionLength"] = toJsonValue(defaultSectionLength);
    out["sectionIndex"] = sectionIndex;
    out["sectionImage"] = sectionImage ? sectionImage->toJson() : Json(nullptr);
    out["beatsPerBar"] = toJsonValue(beatsPerBar);
    out["beatLength"] = toJsonValue(beatLength);
    out["autoContinue"] = toJsonValue(autoContinue);
    // Stored as a number of seconds, or null without a marker.
    out["autoContinueMarker"] = autoContinueMarker ? Json(durationToSeconds(*autoContinueMarker)) : Json(nullptr);
    out["userTempo"] = toJsonValue(userTempo);
    out["userLayerTempo"] = toJsonValue(userLayerTempo);
    out["tempoMultiplier"] = toJsonValue(tempoMultiplier);
    out["sectionVolume"] = sectionVolume;
    out["layers"] = toJsonValue(layers);
    out["muted"] = skipped;
    out["updateRequired"] = toJsonValue(updateRequired);
    return out;
}

} // namespace quorvel
