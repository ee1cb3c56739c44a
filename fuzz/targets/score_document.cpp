// The score document reader, as the program meets it from the content service and the cache:
// parse, read, check the names, set up. Whatever the bytes, the result is a score or one line
// of error; an accepted document writes back to itself, and every address set-up builds stays
// below its base with a last segment that names a safe file.
#include "../fuzz_support.h"

#include "models/score_document.h"
#include "services/score_names.h"
#include "services/score_setup.h"

using namespace quorvel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Result<InitScore> score = parseScoreDocument(fuzz::bytesOf(data, size));
    if (!score) {
        fuzz::requireOneLine(score.error());
        return 0;
    }
    fuzz::requireRoundTrip(*score, [](const Json& json) { return InitScore::fromJson(json); });
    if (const Result<void> checked = checkDeliveredScore(*score); !checked)
        fuzz::requireOneLine(checked.error());

    const QString base = QStringLiteral("https://storage.example/storage/v1/object/public/");
    const RemoteAddresses addresses(base, QStringLiteral("https://cdn.example/images/p/production/"));
    const Result<Score> setUp = setupScore(*score, addresses);
    if (!setUp) {
        fuzz::requireOneLine(setUp.error());
        return 0;
    }
    for (const Movement& movement : setUp->setupMovements) {
        for (const Section& section : movement.setupSections) {
            fuzz::require(section.scoreId == score->id, "sections belong to the document that was read");
            fuzz::require(section.fileList.size() == section.tempoRange.size(), "one recording per tempo");
            for (const QString& address : section.fileList) {
                fuzz::require(address.startsWith(base), "recordings lie below the storage base");
                fuzz::require(address.mid(base.size()).count(u'/') == 3, "a recording address has four segments");
                const QString name = RemoteAddresses::segmentText(RemoteAddresses::audioFileName(address));
                fuzz::require(isSafePathComponent(name), "a recording names a safe file");
            }
        }
    }
    return 0;
}
