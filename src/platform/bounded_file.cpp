/*
 * Opens and reads files under a size cap for each kind, and refuses whatever is not a regular
 * file. readBoundedFile and openBoundedFile both start in openRegular, which gives either an open
 * descriptor or a refusal with its text. The first copies the bytes and closes the descriptor, the
 * second hands it to a QFile. Refusals from openRegular go to reportRefusal, which stays silent
 * for a missing file, logs the others, and has setFileAside rename a file over its cap.
 */
#include "platform/bounded_file.h"

#include <QFile>
#include <QLoggingCategory>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvel {

Q_LOGGING_CATEGORY(lcFiles, "quorvel.files")

namespace {

constexpr qint64 kKiB = 1024;
constexpr qint64 kMiB = 1024 * kKiB;

// The link case can only come from lstat, since fstat describes an opened file and not the link
// that led to it.
QString whatIsAt(const struct stat& status)
{
    if (S_ISLNK(status.st_mode))
        return QStringLiteral("a symbolic link");
    if (S_ISDIR(status.st_mode))
        return QStringLiteral("a directory");
    if (S_ISFIFO(status.st_mode))
        return QStringLiteral("a pipe");
    if (S_ISSOCK(status.st_mode))
        return QStringLiteral("a socket");
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
        return QStringLiteral("a device");
    return QStringLiteral("not a regular file");
}

QString systemError(int number)
{
    return QString::fromLocal8Bit(std::strerror(number));
}

// Either an open descriptor with its size, or fd -1 with the reason and its text. Nothing here
// closes the descriptor by itself, so whoever receives one must close it or pass it on.
struct Opened {
    int fd = -1;
    qint64 size = 0;
    FileRefusal refusal = FileRefusal::none;
    QString error;
};

Opened refuse(FileRefusal refusal, QString error)
{
    return Opened { -1, 0, refusal, std::move(error) };
}

QString tooLargeText(const QString& path, FileKind kind, qint64 size)
{
    return QStringLiteral("%1 is %2 bytes, more than the %3 bytes a %4 may have")
        .arg(path)
        .arg(size)
        .arg(fileSizeLimit(kind))
        .arg(fileKindName(kind));
}

// Opens without following a final symbolic link and without waiting for a writer (a pipe opened
// for reading blocks until one comes), then checks what was opened, not what the name showed a
// moment before.
Opened openRegular(const QString& path, FileKind kind)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status {};
    // Looks at the entry itself before opening it, because merely opening a device can have
    // effects. ENOTDIR, where a parent in the path is a file, counts as missing too.
    if (::lstat(name.constData(), &status) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return refuse(FileRefusal::missing, QStringLiteral("%1 does not exist").arg(path));
        return refuse(FileRefusal::unreadable, QStringLiteral("%1 cannot be read: %2").arg(path, systemError(errno)));
    }
    if (!S_ISREG(status.st_mode))
        return refuse(FileRefusal::notRegular, QStringLiteral("%1 is %2, not a file").arg(path, whatIsAt(status)));
    // The entry may have been replaced since lstat: a link put there makes the open fail with
    // ELOOP, and anything else is caught by fstat below. O_CLOEXEC keeps the descriptor out of
    // programs this one starts.
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Copied at once, since the calls that build the message may change errno.
        const int number = errno;
        if (number == ENOENT)
            return refuse(FileRefusal::missing, QStringLiteral("%1 does not exist").arg(path));
        if (number == ELOOP)
            return refuse(FileRefusal::notRegular, QStringLiteral("%1 is a symbolic link, not a file").arg(path));
        return refuse(FileRefusal::unreadable, QStringLiteral("%1 cannot be read: %2").arg(path, systemError(number)));
    }
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        // Within this branch a regular mode can only mean that fstat itself failed, so errno holds
        // the reason. It is read before close, which may overwrite it.
        const QString what = S_ISREG(status.st_mode) ? systemError(errno) : whatIsAt(status);
        ::close(fd);
        return refuse(FileRefusal::notRegular, QStringLiteral("%1 is %2, not a file").arg(path, what));
    }
    // Reads of a regular file never wait, so the descriptor goes back to blocking reads.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    const qint64 size = qint64(status.st_size);
    // A file of exactly the cap passes: a session may have 4194304 bytes, and one more is refused.
    if (size > fileSizeLimit(kind)) {
        ::close(fd);
        return refuse(FileRefusal::tooLarge, tooLargeText(path, kind, size));
    }
    return Opened { fd, size, FileRefusal::none, {} };
}

// For a file over its cap this does more than log: once the rename succeeds, the path no longer
// leads to that file when the caller gets the refusal.
void reportRefusal(const QString& path, FileRefusal refusal, const QString& error)
{
    switch (refusal) {
    case FileRefusal::none:
    case FileRefusal::missing:
        return;
    case FileRefusal::tooLarge:
        static_cast<void>(setFileAside(path, error)); // logged either way
        return;
    case FileRefusal::notRegular:
    case FileRefusal::unreadable:
        qCWarning(lcFiles).noquote() << "refused" << error;
        return;
    }
}

} // namespace

// The switch has no default, so compilers that warn about unhandled enumerators point out a new
// kind without a cap. The 0 at the end is reached only by a value outside the enum.
qint64 fileSizeLimit(FileKind kind)
{
    switch (kind) {
    case FileKind::scoreDocument:
        return 8 * kMiB;
    case FileKind::scoreRevision:
        return 64 * kKiB;
    case FileKind::clickTrack:
        return 8 * kMiB;
    case FileKind::session:
        return 4 * kMiB;
    case FileKind::sectionPrefs:
    case FileKind::scorePrefs:
        return 256 * kKiB;
    case FileKind::settings:
        return 1 * kMiB;
    case FileKind::cacheRecord:
        return 64 * kKiB;
    case FileKind::image:
        return 64 * kMiB;
    case FileKind::recording:
        return 512 * kMiB;
    }
    return 0;
}

QString fileKindName(FileKind kind)
{
    switch (kind) {
    case FileKind::scoreDocument:
        return QStringLiteral("score document");
    case FileKind::scoreRevision:
        return QStringLiteral("revision file");
    case FileKind::clickTrack:
        return QStringLiteral("click track");
    case FileKind::session:
        return QStringLiteral("session file");
    case FileKind::sectionPrefs:
        return QStringLiteral("section preference file");
    case FileKind::scorePrefs:
        return QStringLiteral("score preference file");
    case FileKind::settings:
        return QStringLiteral("settings file");
    case FileKind::cacheRecord:
        return QStringLiteral("verification record");
    case FileKind::image:
        return QStringLiteral("page image");
    case FileKind::recording:
        return QStringLiteral("recording");
    }
    return QStringLiteral("file");
}

BoundedRead readBoundedFile(const QString& path, FileKind kind)
{
    Opened opened = openRegular(path, kind);
    if (opened.fd < 0) {
        reportRefusal(path, opened.refusal, opened.error);
        return BoundedRead { opened.refusal, {}, opened.error };
    }
    // One byte more than the cap is asked for, so that a file that grew since it was opened is
    // still caught.
    const qint64 limit = fileSizeLimit(kind);
    QByteArray bytes;
    // The spare byte also saves a resize: a 100-byte file gets a 101-byte buffer, the read after
    // its last byte has room for one more, gets 0 and ends the loop.
    bytes.resize(qsizetype(std::min(opened.size, limit) + 1));
    qint64 total = 0;
    while (true) {
        // A full buffer means the file is longer than its size at opening. Beyond the cap the
        // outcome is settled; otherwise the buffer at least doubles, up to cap + 1. It therefore
        // always has room when read is called, and a count of 0 can only mean the end of the file.
        if (total == bytes.size()) {
            if (total > limit)
                break;
            bytes.resize(qsizetype(std::min<qint64>(limit + 1, std::max<qint64>(total * 2, 4096))));
        }
        const ssize_t count = ::read(opened.fd, bytes.data() + total, size_t(bytes.size() - total));
        if (count < 0) {
            // A signal came before any byte was read; total is unchanged, so the same read is
            // repeated.
            if (errno == EINTR)
                continue;
            // Built before the descriptor is closed, while errno still belongs to the failed read.
            const QString error = QStringLiteral("%1 cannot be read: %2").arg(path, systemError(errno));
            ::close(opened.fd);
            reportRefusal(path, FileRefusal::unreadable, error);
            return BoundedRead { FileRefusal::unreadable, {}, error };
        }
        if (count == 0)
            break;
        total += count;
    }
    ::close(opened.fd);
    if (total > limit) {
        // The size named here is the number of bytes read, which stops at cap + 1, so the file
        // itself may be larger.
        const QString error = tooLargeText(path, kind, total);
        reportRefusal(path, FileRefusal::tooLarge, error);
        return BoundedRead { FileRefusal::tooLarge, {}, error };
    }
    // Cuts off the unused end of the buffer, which would otherwise reach the caller as extra
    // bytes.
    bytes.resize(qsizetype(total));
    return BoundedRead { FileRefusal::none, std::move(bytes), {} };
}

Result<std::unique_ptr<QFile>> openBoundedFile(const QString& path, FileKind kind, FileRefusal* refusal)
{
    Opened opened = openRegular(path, kind);
    // Written on success as well, as none, so the caller need not set it beforehand.
    if (refusal)
        *refusal = opened.refusal;
    if (opened.fd < 0) {
        reportRefusal(path, opened.refusal, opened.error);
        return fail(opened.error);
    }
    auto file = std::make_unique<QFile>();
    // With AutoCloseHandle the QFile owns the descriptor once open succeeds and closes it when it
    // is closed or destroyed. After a failed open it is still ours to close.
    if (!file->open(opened.fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(opened.fd);
        if (refusal)
            *refusal = FileRefusal::unreadable;
        return fail(QStringLiteral("%1 cannot be read: %2").arg(path, file->errorString()));
    }
    return file;
}

Result<QString> setFileAside(const QString& path, const QString& why)
{
    // The target lies in the same folder, as rename() cannot move a file to another file system.
    const QString target = path + QLatin1String(kSetAsideSuffix);
    // rename() replaces an earlier set-aside file in one step.
    if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(target).constData()) != 0) {
        // Taken before the log line is written, which may change errno.
        const QString error = systemError(errno);
        qCWarning(lcFiles).noquote() << "could not set aside" << path + ":" << error << "(" + why + ")";
        return fail(QStringLiteral("%1 could not be set aside: %2").arg(path, error));
    }
    qCWarning(lcFiles).noquote() << "set aside" << path << "as" << target + ":" << why;
    return target;
}

} // namespace quorvel
