/*
 * Registers the bundled font files with Qt and builds the icon and text fonts that refer to them
 * by family name. loadFonts needs a running GUI application and belongs before the first use of
 * iconFont or textFont, which do not check that their family was loaded. A file that fails is
 * logged and listed in the result, and loading goes on.
 */
#include "theme/fonts.h"

#include <QDir>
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
    const QStringList roboto = QDir(robotoFontDir).entryList({ QStringLiteral("Roboto-*.ttf") }, QDir::Files, QDir::Name);
    // With no file to name, the directory itself is recorded as missing; the icon font is still
    // tried.
    if (roboto.isEmpty()) {
        loaded.missing << robotoFontDir;
        qCWarning(lcFonts).noquote() << "no Roboto fonts in" << robotoFontDir;
    }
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
