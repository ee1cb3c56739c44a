// Writes a whole catalogue into a data folder: DIR/documents (one JSON file per document, the
// version record among them), DIR/storage (recordings, layer stems, click tracks, the installer
// of the published version) and DIR/images (page images). The audio is rendered and encoded on
// several threads; every file depends only on the plan, never on the order in which the threads
// finish.
#pragma once

#include "catalogue_plan.h"
#include "mp3_encoder.h"

#include <QString>

#include <variant>

namespace quorvel::demo {

struct WriteOptions {
    Mp3Settings mp3;
    int threads = 2;
    // The version record's build, and the version of the installer published beside it.
    QString version = QUORVEL_DEMO_VERSION;
};

struct CatalogueSummary {
    int documents = 0;
    int recordings = 0;
    int stems = 0;
    int clickTracks = 0;
    int images = 0;
    qint64 bytes = 0;
    double audioSeconds = 0.0;
};

struct WriteError {
    QString message;
};

std::variant<CatalogueSummary, WriteError> writeCatalogue(const std::vector<ScorePlan>& scores, const QString& dir,
                                                         const WriteOptions& options);

} // namespace quorvel::demo
