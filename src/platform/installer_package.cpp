/*
 * Checks the structure of an installer and builds files that pass the same checks. Both
 * installerDefect() overloads open their input as a QIODevice and hand it to defectOf(), which
 * rejects empty input and then picks the check by extension. The archive check walks from one
 * member header to the next, while the disk image check looks only at the start of the trailer.
 * packInstaller() writes the layout these checks read, so a change to one side needs the same
 * change on the other.
 */
#include "platform/installer_package.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

namespace quorvel {

namespace {

const QByteArray arMagic = QByteArrayLiteral("!<arch>\n");
constexpr qsizetype arHeaderSize = 60;
constexpr qsizetype dmgTrailerSize = 512;
const QByteArray dmgTrailerMagic = QByteArrayLiteral("koly");

const QString cutShort = QStringLiteral("the installer was cut short");

// Padding does not shorten a field that is too long, so each value must fit its width or the later
// fields shift. The longest name used here, "control.tar.xz/", takes 15 of its 16 bytes.
QByteArray arHeader(const QByteArray& name, qsizetype size)
{
    // name/16, date 12, owner 6, group 6, mode 8, size 10, then the two-byte end mark.
    return (name + '/').leftJustified(16, ' ') + QByteArray("0").leftJustified(12, ' ')
        + QByteArray("0").leftJustified(6, ' ') + QByteArray("0").leftJustified(6, ' ')
        + QByteArray("100644").leftJustified(8, ' ') + QByteArray::number(size).leftJustified(10, ' ') + "`\n";
}

// Reads only the member headers, so that a large installer is not read whole.
std::optional<QString> debDefect(QIODevice& device)
{
    const qint64 total = device.size();
    const QByteArray magic = device.read(arMagic.size());
    // Input that ends inside the magic, such as "!<ar", counts as cut short; other leading bytes
    // mean a different kind of file.
    if (magic != arMagic)
        return magic.size() < arMagic.size() && arMagic.startsWith(magic) ? cutShort
                                                                          : QStringLiteral("the installer is not a package");
    qint64 at = arMagic.size();
    QByteArray first;
    QByteArray last;
    // Stray bytes after the last member are read as another header and fail. Without its optional
    // padding byte the last member leaves the position one past the total, which also ends the
    // loop.
    while (at < total) {
        if (total - at < arHeaderSize || !device.seek(at))
            return cutShort;
        const QByteArray header = device.read(arHeaderSize);
        if (header.size() != arHeaderSize)
            return cutShort;
        // The end mark follows the six fields: 16 + 12 + 6 + 6 + 8 + 10 = 58. The size field
        // begins ten bytes earlier, at 48.
        if (header.mid(58, 2) != "`\n")
            return QStringLiteral("the installer is damaged");
        bool isNumber = false;
        const qint64 size = header.mid(48, 10).trimmed().toLongLong(&isNumber);
        if (!isNumber || size < 0)
            return QStringLiteral("the installer is damaged");
        // With 100 bytes in total and a header at 8, 32 bytes remain for contents, so a stated
        // size of 50 means a cut.
        if (total - at - arHeaderSize < size)
            return cutShort;
        QByteArray name = header.left(16).trimmed();
        if (name.endsWith('/'))
            name.chop(1);
        if (first.isEmpty())
            first = name;
        last = name;
        // Members start on even offsets; the padding byte after the last one may be left out.
        at += arHeaderSize + size + (size % 2);
    }
    // A file holding nothing but the magic never enters the loop and ends up here.
    if (first.isEmpty())
        return cutShort;
    if (first != "debian-binary")
        return QStringLiteral("the installer is not a package");
    // The data archive comes last: a cut that falls exactly between two members leaves it out.
    if (!last.startsWith("data.tar"))
        return cutShort;
    return std::nullopt;
}

std::optional<QString> dmgDefect(QIODevice& device)
{
    // The length is tested first so that the seek offset cannot be negative.
    if (device.size() < dmgTrailerSize || !device.seek(device.size() - dmgTrailerSize)
        || device.read(dmgTrailerMagic.size()) != dmgTrailerMagic)
        return cutShort;
    return std::nullopt;
}

std::optional<QString> defectOf(QIODevice& device, const QString& extension)
{
    if (device.size() == 0)
        return QStringLiteral("the installer arrived empty");
    if (extension == u".deb")
        return debDefect(device);
    if (extension == u".dmg")
        return dmgDefect(device);
    return std::nullopt;
}

} // namespace

std::optional<QString> installerDefect(const QByteArray& bytes, const QString& extension)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return defectOf(buffer, extension);
}

std::optional<QString> installerDefect(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("the installer cannot be read: ") + file.errorString();
    const QString name = QFileInfo(path).fileName();
    // Only the last dot counts, so "a-1.2.deb" gives ".deb". A name without a dot gets an empty
    // extension and is checked only for being non-empty.
    const qsizetype dot = name.lastIndexOf(u'.');
    return defectOf(file, dot < 0 ? QString() : name.mid(dot));
}

QByteArray packInstaller(const QByteArray& payload, const QString& extension)
{
    if (extension == u".deb") {
        QByteArray bytes = arMagic;
        const std::pair<QByteArray, QByteArray> members[] = {
            { "debian-binary", "2.0\n" }, { "control.tar.xz", {} }, { "data.tar.xz", payload }
        };
        for (const auto& [name, contents] : members) {
            bytes += arHeader(name, contents.size()) + contents;
            // The padding is not part of the size in the header. A 5-byte payload starts at offset
            // 192 and ends at 197, and one more byte brings the archive to 198.
            if (contents.size() % 2)
                bytes += '\n';
        }
        return bytes;
    }
    if (extension == u".dmg") {
        QByteArray trailer = dmgTrailerMagic;
        // Only the four magic bytes carry a value; the remaining 508 are zero.
        trailer.resize(dmgTrailerSize, '\0');
        return payload + trailer;
    }
    return payload;
}

} // namespace quorvel
