/*
 * Builds the paths of the folders under the data root and creates missing ones on request. The
 * folder accessors all end in _directory, and those for a score's subfolders first pass through
 * scoreDirectory, which checks the identifier. scoreFilePath only puts a path together.
 */
#include "controllers/directory_tree.h"

#include "controllers/storage_log.h"
#include "models/path_names.h"

#include <QDir>
#include <QFileInfo>

namespace quorvel {

DirectoryTree::DirectoryTree(QString root)
    : _root(std::move(root))
{
}

Result<QString> DirectoryTree::_directory(const QString& path) const
{
    // mkpath runs only for a missing folder. It fails when a plain file already has that name,
    // which ends in the error below.
    if (QFileInfo(path).isDir() || QDir().mkpath(path))
        return path;
    return fail(QStringLiteral("cannot create directory %1").arg(path));
}

Result<QString> DirectoryTree::rootDirectory() const { return _directory(_root); }

Result<QString> DirectoryTree::scoreDirectory(const QString& scoreId) const
{
    // Must come before _directory, because mkpath creates every missing parent and would follow
    // separators inside the identifier.
    if (!isSafePathComponent(scoreId)) {
        qCWarning(lcStorage).noquote() << "refused score identifier as a directory name:" << scoreId;
        return fail(QStringLiteral("score identifier %1 cannot name a directory").arg(scoreId));
    }
    return _directory(_root + u'/' + scoreId);
}

Result<QString> DirectoryTree::_scoreSubdirectory(const QString& scoreId, const QString& name) const
{
    const Result<QString> score = scoreDirectory(scoreId);
    if (!score)
        return score;
    return _directory(*score + u'/' + name);
}

Result<QString> DirectoryTree::imagesDirectory(const QString& scoreId) const
{
    return _scoreSubdirectory(scoreId, QStringLiteral("images"));
}

Result<QString> DirectoryTree::audioDirectory(const QString& scoreId) const
{
    return _scoreSubdirectory(scoreId, QStringLiteral("audio"));
}

Result<QString> DirectoryTree::clicksDirectory(const QString& scoreId) const
{
    return _scoreSubdirectory(scoreId, QStringLiteral("clicks"));
}

Result<QString> DirectoryTree::sectionsDirectory(const QString& scoreId) const
{
    return _scoreSubdirectory(scoreId, QStringLiteral("sections"));
}

Result<QString> DirectoryTree::sessionDirectory() const
{
    return _directory(_root + QStringLiteral("/user_sessions"));
}

// The folder goes into the path unchecked, so pass a fixed name such as "audio", never remote
// data. With root "/d", score "s1" and file "a.mp3" that gives "/d/s1/audio/a.mp3", whether or not
// it exists.
Result<QString> DirectoryTree::scoreFilePath(const QString& scoreId, const QString& folder, const QString& fileName) const
{
    if (!isSafePathComponent(scoreId)) {
        qCWarning(lcStorage).noquote() << "refused score identifier as a directory name:" << scoreId;
        return fail(QStringLiteral("score identifier %1 cannot name a directory").arg(scoreId));
    }
    if (!isSafePathComponent(fileName)) {
        qCWarning(lcStorage).noquote() << "refused file name from remote data:" << fileName;
        return fail(QStringLiteral("%1 cannot name a cached file").arg(fileName));
    }
    return _root + u'/' + scoreId + u'/' + folder + u'/' + fileName;
}

} // namespace quorvel
