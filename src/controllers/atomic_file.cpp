#include "controllers/atomic_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <unistd.h>

namespace quorvel {

Result<void> writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    if (file.write(bytes) != bytes.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return fail(QStringLiteral("cannot write %1: %2").arg(path, error));
    }
    if (!file.commit())
        return fail(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    syncFolderOf(path);
    return {};
}

void syncFolderOf(const QString& path)
{
    // The rename that put the file in place lives in its folder: until the folder reaches the
    // disk, a power cut can bring back the old name (or none) even though the data was synced.
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

Result<QByteArray> readWholeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    return file.readAll();
}

bool fileHolds(const QString& path, const QByteArray& bytes)
{
    const QFileInfo info(path);
    // A differing size settles it without a read: 10 bytes on disk against 12 given is already
    // false.
    if (!info.isFile() || info.size() != bytes.size())
        return false;
    const Result<QByteArray> stored = readWholeFile(path);
    return stored && *stored == bytes;
}

} // namespace quorvel
