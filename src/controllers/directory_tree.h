#pragma once
// The folders under the data root (<documents>/quorvel): the root, one folder per score with its
// images, audio, clicks and sections, and the saved sessions. Each accessor creates its folder
// (with missing parents) when needed and gives its path; a score identifier that could leave the
// root is refused with an error and a log line.
#include "models/result.h"

#include <QString>

namespace quorvel {

class DirectoryTree {
public:
    explicit DirectoryTree(QString root);

    // Takes another root for the next access on.
    void setRoot(QString root) { _root = std::move(root); }
    // The root's path without creating anything.
    const QString& rootPath() const { return _root; }

    Result<QString> rootDirectory() const;
    Result<QString> scoreDirectory(const QString& scoreId) const;
    Result<QString> imagesDirectory(const QString& scoreId) const;
    Result<QString> audioDirectory(const QString& scoreId) const;
    Result<QString> clicksDirectory(const QString& scoreId) const;
    Result<QString> sectionsDirectory(const QString& scoreId) const;
    Result<QString> sessionDirectory() const;

    // The path of a file in one of the score's folders, the folder not created: a read needs no
    // folder, and asking the file system for it at every read of a large session's thousands of
    // files cost more than the reads. Names are checked as the directory accessors check them.
    Result<QString> scoreFilePath(const QString& scoreId, const QString& folder, const QString& fileName) const;

private:
    Result<QString> _directory(const QString& path) const;
    Result<QString> _scoreSubdirectory(const QString& scoreId, const QString& name) const;

    QString _root;
};

} // namespace quorvel
