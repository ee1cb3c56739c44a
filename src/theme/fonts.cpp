#include "theme/fonts.h"

#include <QFontDatabase>
#include <QLoggingCategory>

namespace quorvel {

Q_LOGGING_CATEGORY(lcFonts, "quorvel.fonts")

namespace {

void loadFile(const QString& path, LoadedFonts& loaded)
{
    const int id = QFontDatabase::addApplicationFont(path);
    if (id < 0) {
        loaded.missing << path;
        qCWarning(lcFonts).noquote() << "font not loaded:" << path;
        return;
    }
    // Several files can belong to one family, as different weights do, so a family is listed once.
    for (const QString& family : QFontDatabase::applicationFontFamilies(id)) {
        if (!loaded.families.contains(family))
            loaded.families << family;
    }
}

} // namespace

LoadedFonts loadFonts()
{
    LoadedFonts loaded;
    // The packages that bring the fonts register them with the system's font configuration:
    // the same files, found without being read and registered again at every start.
    if (QFontDatabase::hasFamily(textFontFamily) && QFontDatabase::hasFamily(iconFontFamily)) {
        loaded.families << textFontFamily << iconFontFamily;
        qCInfo(lcFonts).noquote() << "fonts found installed:" << loaded.families.join(QStringLiteral(", "));
        return loaded;
    }
    // Each font file costs about half a millisecond of start-up to register: only the styles
    // the screens use are registered by hand.
    const QStringList roboto { QStringLiteral("Roboto-Regular.ttf"), QStringLiteral("Roboto-Italic.ttf"),
                               QStringLiteral("Roboto-Light.ttf"), QStringLiteral("Roboto-Medium.ttf"),
                               QStringLiteral("Roboto-Bold.ttf") };
    for (const QString& file : roboto)
        loadFile(robotoFontDir + QLatin1Char('/') + file, loaded);
    loadFile(materialIconFontFile, loaded);
    qCInfo(lcFonts).noquote() << "fonts loaded:" << loaded.families.join(QStringLiteral(", "));
    return loaded;
}

QFont iconFont(int pixelSize)
{
    QFont font(iconFontFamily);
    font.setPixelSize(pixelSize);
    // Without merging, a glyph the icon font lacks is not borrowed from another font.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

QFont textFont(int pixelSize, QFont::Weight weight, qreal letterSpacing)
{
    QFont font(textFontFamily);
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    // The spacing is in pixels and may be negative; zero keeps the font's default.
    if (letterSpacing != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return font;
}

} // namespace quorvel
