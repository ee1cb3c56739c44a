/*
 * Flattens a score that has been through set-up into one JSON list of sections, without grouping
 * them by movement. Tempos, recording addresses and the click track address are copied from the
 * section as set-up stored them, while image and layer addresses are worked out here through the
 * RemoteAddresses passed in.
 */
#include "services/setup_report.h"

#include "models/json_writer.h"

namespace quorvel {

Json setupReport(const Score& score, const RemoteAddresses& addresses)
{
    Json report = Json::array();
    for (const Movement& movement : score.setupMovements) {
        for (const Section& section : movement.setupSections) {
            Json entry = Json::object();
            entry["key"] = toJsonValue(section.key);
            entry["sectionIndex"] = section.sectionIndex;
            entry["tempoRange"] = toJsonValue(section.tempoRange);
            // A section without layer tempos gets an empty list, so the key is present in every
            // entry.
            entry["tempoRangeLayers"] = toJsonValue(section.tempoRangeLayers.value_or(QList<int>()));
            entry["fileList"] = toJsonValue(section.fileList);
            entry["clickDataUrl"] = toJsonValue(section.clickDataUrl);
            entry["imageUrl"] = section.sectionImage
                ? toJsonValue(addresses.getImageUrl(section.sectionImage->asset.ref))
                : Json(nullptr);
            // Created before the loop, so a section without layers still reports {}. A layer code
            // listed twice ends up as one key.
            Json layers = Json::object();
            // A freshly set-up section has no layer tempo chosen, so this is the default tempo.
            for (const QString& code : section.layers.value_or(QStringList()))
                layers[code.toStdString()] = toJsonValue(addresses.getAudioLayerUrl(score.slug, score.pathName, section, code));
            entry["layerUrls"] = std::move(layers);
            report.push_back(std::move(entry));
        }
    }
    return report;
}

} // namespace quorvel
