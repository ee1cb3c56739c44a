/*
 * Puts a status text above a progress line and keeps no copy of either: setProgress writes to the
 * two child widgets, and text() and fraction() read back from them.
 */
#include "components/loading_files.h"

#include "components/progress_line.h"
#include "theme/app_colors.h"
#include "theme/constants.h"
#include "theme/fonts.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quorvel {

LoadingFiles::LoadingFiles(const ThemeProvider& theme, QWidget* parent)
    : QWidget(parent)
    , _text(new QLabel(this))
    , _line(new ProgressLine(theme, this))
{
    setObjectName(QStringLiteral("loadingFiles"));
    _text->setFont(textFont(13, QFont::Normal, 0.5));
    _text->setStyleSheet(QStringLiteral("color: white;"));
    _line->setThickness(2);
    _line->setColor(greenColor);
    _line->setTrackColor(withAlpha(greenColor, 0.5));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(_text);
    layout->addWidget(_line);
    setProgress(false, 0, 0);
}

void LoadingFiles::setProgress(bool fetching, int loaded, int total)
{
    _text->setText(fetching ? QStringLiteral("getting files ready...") : QStringLiteral("loading files..."));
    // A total below 1 gives an empty line and avoids dividing by zero. Otherwise 3 of 4 gives
    // 0.75, and a count beyond the total, such as 5 of 4, is held at 1.0.
    _line->setValue(total < 1 ? 0.0 : std::clamp(double(loaded) / double(total), 0.0, 1.0));
}

QString LoadingFiles::text() const
{
    return _text->text();
}

double LoadingFiles::fraction() const
{
    return _line->value().value_or(0.0);
}

} // namespace quorvel
