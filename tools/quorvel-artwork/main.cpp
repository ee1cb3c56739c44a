// quorvel-artwork DIR: writes the backgrounds and the application icon into DIR (the program's
// assets/images); the icon also at 256 px and as an SVG for the desktop's icon theme.
#include "artwork.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTextStream>

// Returns 2 for wrong arguments, 1 when the folder or a file cannot be written, and 0 otherwise.
// It stops at the first failure, and pictures already saved stay on disk.
int main(int argc, char** argv)
{
    // Has to be set before the application object is made, which picks the platform then.
    // Offscreen needs no display; a platform chosen by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QTextStream err(stderr);
    // A leading dash is refused, so a mistyped option does not become a folder name.
    if (args.size() != 1 || args[0].startsWith('-')) {
        err << "usage: quorvel-artwork DIR\n";
        return 2;
    }
    const QDir dir(args[0]);
    if (!QDir().mkpath(dir.path())) {
        err << "cannot create " << dir.path() << "\n";
        return 1;
    }
    using namespace quorvel::artwork;
    // All the pictures are drawn here, before the first one is saved.
    const std::pair<const char*, QImage> pictures[] = {
        { "bg-dark-desktop.png", desktopBackground(Shade::dark) },
        { "bg-light-desktop.png", desktopBackground(Shade::light) },
        { "bg-dark-tablet.png", tabletBackground(Shade::dark) },
        { "bg-light-tablet.png", tabletBackground(Shade::light) },
        { "quorvel_icon.png", applicationIcon() },
        { "quorvel_icon_256.png", applicationIcon(256) },
    };
    for (const auto& [name, image] : pictures) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        // For PNG the 9 affects only compression, towards smaller files; the pixels are unchanged.
        if (!image.save(path, "PNG", 9)) {
            err << "cannot write " << path << "\n";
            return 1;
        }
    }
    QFile svg(dir.filePath(QStringLiteral("quorvel_icon.svg")));
    const QByteArray drawing = applicationIconSvg();
    // A write that takes fewer bytes than the drawing has counts as a failure too.
    if (!svg.open(QIODevice::WriteOnly) || svg.write(drawing) != drawing.size()) {
        err << "cannot write " << svg.fileName() << "\n";
        return 1;
    }
    return 0;
}
