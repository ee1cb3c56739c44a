// An installer counts as whole by its own structure: a package archive with every member whole
// and the data archive last, a disk image with its trailer. Every cut of a package is found,
// including one that falls exactly between two members.
#include "platform/installer_package.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// The bytes repeat every 241 and begin 5, 18, 31, so each run sees the same data and no stretch of
// it passes for an archive header or a disk image trailer.
QByteArray payload(int size)
{
    QByteArray bytes;
    for (int i = 0; i < size; ++i)
        bytes.append(char((i * 13 + 5) % 241));
    return bytes;
}

TEST(InstallerPackage, WholeInstallersPassAndOddOnesAreNamed)
{
    // An archive member of odd length is followed by one padding byte. With 1001 bytes the last
    // byte of the package is that padding, which the chopped(1) case takes away without losing
    // data.
    const QByteArray deb = packInstaller(payload(1001), QStringLiteral(".deb"));
    const QByteArray dmg = packInstaller(payload(1000), QStringLiteral(".dmg"));
    QByteArray otherArchive = deb;
    // Both names are 14 characters long, so offsets and sizes stay right and the first member's
    // name is the one thing that differs.
    otherArchive.replace("debian-binary/", "something-else");
    QByteArray badSize = deb;
    // The archive signature takes 8 bytes and a member header holds its decimal size at offset 48.
    // The overwrite starts at byte 56 and keeps the length, leaving a size that is not a number.
    badSize.replace(8 + 48, 3, "x4 ");
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* extension;
        std::optional<QString> defect;
    };
    const Case cases[] = {
        { "whole package", deb, ".deb", std::nullopt },
        { "package without the last padding byte", deb.chopped(1), ".deb", std::nullopt },
        { "whole disk image", dmg, ".dmg", std::nullopt },
        { "any other kind", payload(10), ".exe", std::nullopt },
        { "empty package", {}, ".deb", "the installer arrived empty" },
        { "empty of another kind", {}, ".exe", "the installer arrived empty" },
        { "not an archive", payload(5000), ".deb", "the installer is not a package" },
        { "an archive of something else", otherArchive, ".deb", "the installer is not a package" },
        { "a damaged member size", badSize, ".deb", "the installer is damaged" },
        { "disk image without its trailer", payload(5000), ".dmg", "the installer was cut short" },
        { "disk image cut in its trailer", dmg.chopped(100), ".dmg", "the installer was cut short" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(installerDefect(c.bytes, QString::fromLatin1(c.extension)), c.defect);
    }
}

TEST(InstallerPackage, EveryCutOfAPackageIsFound)
{
    // The odd 301 again gives a padding byte. The loop starts at 1 because zero bytes have a
    // message of their own, and ends at the size less 2.
    const QByteArray deb = packInstaller(payload(301), QStringLiteral(".deb"));
    // Every length short of the whole, except the whole without its final padding byte.
    for (qsizetype length = 1; length < deb.size() - 1; ++length) {
        const std::optional<QString> defect = installerDefect(deb.left(length), QStringLiteral(".deb"));
        ASSERT_TRUE(defect.has_value()) << length;
        EXPECT_EQ(*defect, "the installer was cut short") << length;
    }
}

TEST(InstallerPackage, AFileIsJudgedByItsExtension)
{
    QTemporaryDir folder;
    const QByteArray deb = packInstaller(payload(2000), QStringLiteral(".deb"));
    // The file closes when the lambda returns, so its bytes are on disk before installerDefect
    // opens the path.
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    EXPECT_EQ(installerDefect(write(QStringLiteral("whole.deb"), deb)), std::nullopt);
    EXPECT_EQ(installerDefect(write(QStringLiteral("cut.deb"), deb.left(1500))), "the installer was cut short");
    // These are the bytes that pass as whole.deb. Under .dmg they are searched for a trailer and
    // count as cut.
    EXPECT_EQ(installerDefect(write(QStringLiteral("cut.dmg"), deb)), "the installer was cut short");
    // An extension without a known structure is not examined beyond being empty, so ten bytes
    // pass.
    EXPECT_EQ(installerDefect(write(QStringLiteral("no.extension"), deb.left(10))), std::nullopt);
    EXPECT_TRUE(installerDefect(folder.filePath(QStringLiteral("missing.deb"))).has_value());
}

} // namespace
} // namespace quorvel
