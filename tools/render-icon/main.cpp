// render-icon SVG PNG SIZE: renders the SVG into a SIZE × SIZE PNG with a transparent
// background.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

int main(int argc, char** argv)
{
    // The platform plugin is chosen when the application object is built, so this comes before it.
    // Offscreen needs no display; a value already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QTextStream err(stderr);
    bool sizeOk = false;
    // A wrong argument count leaves sizeOk false, so the one check below covers it along with a
    // bad number.
    const int size = args.size() == 3 ? args[2].toInt(&sizeOk) : 0;
    if (!sizeOk || size < 1 || size > 4096) {
        err << "usage: render-icon SVG PNG SIZE\n";
        return 2;
    }
    QSvgRenderer renderer(args[0]);
    if (!renderer.isValid()) {
        err << "render-icon: cannot read " << args[0] << "\n";
        return 1;
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The block ends the painter before the image is saved.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
    }
    if (!image.save(args[1], "PNG")) {
        err << "render-icon: cannot write " << args[1] << "\n";
        return 1;
    }
    return 0;
}
