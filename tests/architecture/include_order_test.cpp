// The direction of the includes under src/: every `#include "…"` points to the file's own area or
// to one below it, in the order app → screens → layout → components → actions → providers →
// controllers → services → audio → platform → models, with theme/ beside the widgets: the areas
// from the holders up use it, and it uses models/ alone. Below the widget kit no file includes a
// header of Qt's widgets.
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

// From the top down.
const QStringList areaOrder { "app",         "screens",  "layout", "components", "actions", "providers",
                              "controllers", "services", "audio",  "platform",   "models" };
const QString theme = QStringLiteral("theme");
// The lowest area that may use theme/: the theme holder is a holder.
const QString lowestThemeUser = QStringLiteral("providers");
// The areas that never see a widget.
const QStringList areasWithoutWidgets { "actions", "providers", "controllers", "services", "audio", "platform", "models" };

// How far up an area stands; -1 for a name that is no area.
int heightOf(const QString& area)
{
    const qsizetype index = areaOrder.indexOf(area);
    return index < 0 ? -1 : int(areaOrder.size() - index);
}

bool isArea(const QString& name)
{
    return name == theme || heightOf(name) > 0;
}

QString areaOf(const QString& path)
{
    return path.section(u'/', 0, 0);
}

// Whether a file of `from` may include a header of `to`.
bool mayInclude(const QString& from, const QString& to)
{
    if (from == to)
        return true;
    if (from == theme)
        return to == QStringLiteral("models");
    if (to == theme)
        return heightOf(from) >= heightOf(lowestThemeUser);
    return heightOf(to) < heightOf(from);
}

// What is wrong with one include line of a file (its path under src/), or nothing. `quoted` is
// the text between the quotes of `#include "…"`, `angled` that between the brackets of
// `#include <…>`; `isWidgetHeader` tells a header of Qt's widgets.
QString problemOf(const QString& file, const QString& quoted, const QString& angled,
                  const std::function<bool(const QString&)>& isWidgetHeader)
{
    const QString from = areaOf(file);
    if (!quoted.isEmpty()) {
        const QString to = areaOf(quoted);
        if (!isArea(to))
            return QStringLiteral("\"%1\" names no area of src/").arg(quoted);
        if (!mayInclude(from, to))
            return QStringLiteral("%1/ includes %2/ (\"%3\"), which is above it").arg(from, to, quoted);
        return {};
    }
    if (areasWithoutWidgets.contains(from) && isWidgetHeader(angled))
        return QStringLiteral("%1/ includes the widget header <%2>").arg(from, angled);
    return {};
}

QString widgetHeadersFolder()
{
    return QLibraryInfo::path(QLibraryInfo::HeadersPath) + QStringLiteral("/QtWidgets");
}

bool isQtWidgetHeader(const QString& name)
{
    return !name.contains(u'/') && QFileInfo::exists(widgetHeadersFolder() + u'/' + name);
}

// Every problem of every file under `root`, one line each: "path:line: what".
QStringList problemsUnder(const QString& root)
{
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*(?:\"([^\"]+)\"|<([^>]+)>)"));
    QStringList problems;
    QDirIterator files(root, { QStringLiteral("*.h"), QStringLiteral("*.cpp") }, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString file = path.mid(root.size() + 1);
        QFile source(path);
        if (!source.open(QIODevice::ReadOnly | QIODevice::Text)) {
            problems << file + QStringLiteral(": cannot be read");
            continue;
        }
        QTextStream lines(&source);
        for (int number = 1; !lines.atEnd(); ++number) {
            const QRegularExpressionMatch match = include.match(lines.readLine());
            if (!match.hasMatch())
                continue;
            const QString problem = problemOf(file, match.captured(1), match.captured(2), isQtWidgetHeader);
            if (!problem.isEmpty())
                problems << QStringLiteral("%1:%2: %3").arg(file).arg(number).arg(problem);
        }
    }
    problems.sort();
    return problems;
}

TEST(IncludeOrder, TellsAnIncludeUpTheOrderFromOneDownOrBeside)
{
    const auto widgets = [](const QString& name) { return name == QStringLiteral("QWidget"); };
    struct Case {
        const char* file;
        const char* quoted;
        const char* angled;
        bool allowed;
    };
    const Case cases[] = {
        { "components/icon_button.cpp", "providers/theme_provider.h", "", true },
        { "providers/library_provider.cpp", "components/icon_button.h", "", false },
        { "models/score.h", "platform/settings.h", "", false },
        { "app/main.cpp", "models/score.h", "", true },
        { "screens/library_screen.cpp", "screens/score_screen.h", "", true },
        { "actions/open_score.cpp", "providers/score_provider.h", "", true },
        { "providers/score_provider.cpp", "actions/open_score.h", "", false },
        { "layout/nav.cpp", "screens/help_screen.h", "", false },
        // theme/ beside the widgets: the holders and everything above them use it.
        { "providers/theme_provider.h", "theme/theme_data.h", "", true },
        { "components/card.cpp", "theme/constants.h", "", true },
        { "controllers/take_store.cpp", "theme/constants.h", "", false },
        { "theme/constants.h", "models/section_state.h", "", true },
        { "theme/dark_palette.cpp", "providers/theme_provider.h", "", false },
        { "theme/constants.cpp", "platform/settings.h", "", false },
        // A name that is no area is wrong wherever it stands.
        { "models/score.cpp", "support/wait.h", "", false },
        // Widget headers only from the kit up.
        { "providers/score_provider.cpp", "", "QWidget", false },
        { "models/score.cpp", "", "QWidget", false },
        { "components/card.cpp", "", "QWidget", true },
        { "theme/dark_palette.cpp", "", "QWidget", true },
        { "providers/score_provider.cpp", "", "QString", true },
    };
    for (const Case& c : cases) {
        const QString problem = problemOf(QString::fromLatin1(c.file), QString::fromLatin1(c.quoted),
                                          QString::fromLatin1(c.angled), widgets);
        EXPECT_EQ(problem.isEmpty(), c.allowed) << c.file << " -> " << c.quoted << c.angled << ": "
                                                << problem.toStdString();
    }
}

TEST(IncludeOrder, EveryIncludeUnderSrcPointsDownOrBeside)
{
    ASSERT_TRUE(QFileInfo(widgetHeadersFolder() + QStringLiteral("/QWidget")).exists())
        << "Qt's widget headers are not at " << widgetHeadersFolder().toStdString();
    const QString root = QStringLiteral(QUORVEL_SOURCE_DIR "/src");
    ASSERT_TRUE(QFileInfo::exists(root + QStringLiteral("/models/score.h"))) << "no sources at " << root.toStdString();
    const QStringList problems = problemsUnder(root);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
}

} // namespace
