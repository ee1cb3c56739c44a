// Where the files of a section lie in the catalogue's storage folder: the paths under which the
// program asks the object storage for recordings, layer stems and click tracks.
#pragma once

#include "catalogue_plan.h"

#include <QByteArray>

#include <optional>

namespace quorvel::demo {

// "<slug>/<movement>/<name>/<pathName>_<movement>_<name>_<tempo>.mp3"
QString recordingPath(const ScorePlan& score, const MovementPlan& movement, const SectionPlan& section, int tempo);

// "<slug>/<movement>/<name>/STEMS/<pathName>_<movement>_<name>_<tempo>_<code>.mp3". The program
// asks for "STEMS//<file>"; a file system reads the doubled slash as one.
QString stemPath(const ScorePlan& score, const MovementPlan& movement, const SectionPlan& section, int tempo,
                 const QString& code);

// "<slug>/<movement>/CLICKDATA/<pathName>_<movement>_<name>_<defaultTempo>.json"
QString clickTrackPath(const ScorePlan& score, const MovementPlan& movement, const SectionPlan& section);

// Writes a file of the catalogue, making its folder; says what failed. A plain write: the
// catalogue is regenerated as a whole, and syncing every file to disk would cost more than the
// encoding.
std::optional<QString> writeFile(const QString& path, const QByteArray& bytes);

} // namespace quorvel::demo
