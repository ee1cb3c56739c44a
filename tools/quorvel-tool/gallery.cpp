// quorvel-tool gallery --out DIR [--size WxH] [--data DIR] [--only NAME]: renders every named
// state of the screens to DIR/<state>-<W>x<H>.png by driving the real program offscreen.
// --help-pictures DIR also writes the pictures of our screens that the help screen shows, under
// their asset names (DIR/<name>.png; assets/images is where they are committed). It
// uses the configured content service, or else starts the local one on the demo catalogue
// (data/demo as scripts/run makes it, generated into the build folder when missing). Without
// --size each state is drawn at its own sizes, by default 1440×900 and 980×700.
#include "commands.h"

#include "gallery_driver.h"
#include "gallery_states.h"
#include "local_content_service.h"

#include "components/help/help_blocks.h"
#include "platform/settings.h"

#include <QDir>
#include <QRegularExpression>
#include <QTextStream>

namespace quorvel::tool {

namespace {

constexpr char galleryUsage[] = "gallery --out DIR [--size WxH] [--data DIR] [--only NAME] [--help-pictures DIR]";

} // namespace

int gallery(const QStringList& arguments)
{
    QTextStream err(stderr);
    QTextStream out(stdout);
    SettingsResult loaded = loadSettings(SettingsInput { arguments });
    if (const QString problem = loaded.toolError(); !problem.isEmpty()) {
        err << problem << "\n";
        return 2;
    }
    QString outDir;
    QString data;
    QString only;
    QString pictures;
    QList<QSize> sizes;
    const QStringList args = loaded.remainingArguments;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        if (arg == u"--out" || arg == u"--size" || arg == u"--data" || arg == u"--only" || arg == u"--help-pictures") {
            if (i + 1 >= args.size())
                return usageError(galleryUsage, arg + QStringLiteral(" needs a value"));
            const QString value = args.at(++i);
            if (arg == u"--out") {
                outDir = value;
            } else if (arg == u"--data") {
                data = value;
            } else if (arg == u"--only") {
                only = value;
            } else if (arg == u"--help-pictures") {
                pictures = value;
            } else {
                const auto match = QRegularExpression(QStringLiteral("^(\\d+)x(\\d+)$")).match(value);
                if (!match.hasMatch())
                    return usageError(galleryUsage, QStringLiteral("--size takes WxH, e.g. 1440x900"));
                sizes << QSize(match.captured(1).toInt(), match.captured(2).toInt());
            }
        } else {
            return usageError(galleryUsage, QStringLiteral("unexpected argument ") + arg);
        }
    }
    if (outDir.isEmpty() && pictures.isEmpty())
        return usageError(galleryUsage, QStringLiteral("--out or --help-pictures is required"));
    const QList<QSize> defaultSizes { QSize(1440, 900), QSize(980, 700) };
    for (const QString& dir : { outDir, pictures }) {
        if (!dir.isEmpty() && !QDir().mkpath(dir)) {
            err << "gallery: cannot create " << dir << "\n";
            return 1;
        }
    }

    Settings settings = *loaded.settings;
    std::unique_ptr<LocalContentService> service;
    if (settings.cmsApiBase.isEmpty()) {
        service = startDemoService(data, QStringLiteral("gallery-demo"), settings, err, true);
        if (!service)
            return 1;
    }

    int written = 0;
    if (!pictures.isEmpty()) {
        for (const HelpPictureRecipe& recipe : helpPictureRecipes()) {
            if (!only.isEmpty() && recipe.name != only)
                continue;
            GalleryDriver driver(settings, recipe.windowSize);
            recipe.prepare(driver);
            const QString file = QDir(pictures).filePath(recipe.name + QStringLiteral(".png"));
            QImage picture = driver.grab();
            const qreal ratio = picture.devicePixelRatio();
            if (recipe.area) {
                const QRect logical = recipe.area(driver);
                const QRect area = QRectF(QPointF(logical.topLeft()) * ratio, QSizeF(logical.size()) * ratio)
                                       .toAlignedRect()
                                       .intersected(picture.rect());
                if (!area.isEmpty())
                    picture = picture.copy(area);
            }
            // Drawn at the help screen's ratio (the program draws at it when run at that scale).
            picture = picture.scaledToWidth(int(recipe.width * HelpPicture::helpPictureRatio), Qt::SmoothTransformation);
            if (!picture.save(file, "PNG")) {
                err << "gallery: cannot write " << file << "\n";
                return 1;
            }
            out << file << "  " << recipe.shows << Qt::endl;
            ++written;
        }
        if (outDir.isEmpty())
            return written > 0 ? 0 : usageError(galleryUsage, QStringLiteral("no picture named ") + only);
    }
    for (const GalleryState& state : galleryStates()) {
        if (!only.isEmpty() && state.name != only)
            continue;
        const QList<QSize> stateSizes = sizes.isEmpty() ? (state.sizes.isEmpty() ? defaultSizes : state.sizes) : sizes;
        for (const QSize& size : stateSizes) {
            Settings stateSettings = settings;
            if (state.adjustSettings)
                state.adjustSettings(stateSettings);
            GalleryDriver driver(stateSettings, size, state.runningVersion, state.virtualTime);
            state.prepare(driver);
            const QString file = QDir(outDir).filePath(
                QStringLiteral("%1-%2x%3.png").arg(state.name).arg(size.width()).arg(size.height()));
            const QImage picture = state.picture ? state.picture(driver) : driver.grab();
            if (!picture.save(file, "PNG")) {
                err << "gallery: cannot write " << file << "\n";
                return 1;
            }
            out << file << "  " << state.shows << Qt::endl;
            ++written;
        }
    }
    if (written == 0)
        return usageError(galleryUsage, QStringLiteral("no state named ") + only);
    return 0;
}

} // namespace quorvel::tool
