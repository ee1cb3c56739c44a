#pragma once
// The score's own settings on disk: "<data root>/<score id>/score_prefs.json" (see
// models/score_prefs.h), written whole and atomically. It survives the deletion of the score's
// cached copy, as the section preferences do. Like the practice log store it keeps nothing in
// memory; its calls block and may run on any thread.
#include "models/result.h"
#include "models/score_prefs.h"

#include <QString>

namespace quorvel {

class ScorePrefsFile {
public:
    static constexpr QLatin1StringView kFileName { "score_prefs.json" };

    // `root` is the data root ("<documents>/quorvel").
    explicit ScorePrefsFile(QString root);

    // The file of the score's settings; a score identifier that could leave the root is refused.
    Result<QString> path(const QString& scoreId) const;
    // The score's settings; none stored are the defaults. A file that cannot be read is an error
    // (logged), and the score follows the preferences until it is written anew.
    Result<ScorePrefs> read(const QString& scoreId) const;
    // Writes the settings, making the score's folder when needed.
    Result<void> write(const QString& scoreId, const ScorePrefs& prefs) const;

private:
    QString _root;
};

} // namespace quorvel
