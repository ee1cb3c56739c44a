#pragma once
// The section preference files: one small JSON file per section the user has changed, in the
// score's "sections" folder.
#include "controllers/directory_tree.h"
#include "models/result.h"
#include "models/score_user_prefs.h"

#include <QCoroTask>
#include <QFuture>
#include <QString>

#include <optional>

namespace quorvel {

class SectionPrefsFiles {
public:
    // The folders are the storage controller's, followed as its settings change.
    explicit SectionPrefsFiles(const DirectoryTree& directories);

    // The path of a section's file (its folder created, the file not touched).
    Result<QString> jsonSectionFile(const QString& scoreId, const QString& sectionKey) const;
    // The file's JSON object; nothing when there is no file or it cannot be read as one.
    QCoro::Task<std::optional<Json>> readSectionJsonFile(QString scoreId, QString sectionKey);
    // Written (with the sync that makes the file safe) on the background pool, one after another
    // in the order asked, so that a later choice never lands before an earlier one; the task
    // ends once the file is stored.
    QCoro::Task<Result<SectionPrefs>> writeSectionJsonFile(QString scoreId, QString sectionKey, SectionPrefs prefs);
    // writeSectionJsonFile with a log line that names the section.
    QCoro::Task<Result<SectionPrefs>> updateSectionPrefs(QString scoreId, QString sectionKey, SectionPrefs prefs);

private:
    const DirectoryTree& _directories;
    // The last section file write asked for; the next one follows it.
    QFuture<void> _sectionWrites = QtFuture::makeReadyFuture();
};

} // namespace quorvel
