/*
 * Wraps a thin ProgressLine that gets its colours and value once, in the constructor.
 */
#include "components/library/score_progress_indicator.h"

#include "components/progress_line.h"
#include "providers/theme_provider.h"
#include "theme/app_colors.h"

#include <QHBoxLayout>

namespace quorvel {

ScoreProgressIndicator::ScoreProgressIndicator(const ThemeProvider& theme, int complete, QWidget* parent)
    : QWidget(parent)
    , _line(new ProgressLine(theme, this))
{
    setObjectName(QStringLiteral("scoreProgressIndicator"));
    // Mouse events pass through to what lies beneath, so the bar takes no clicks from a card.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    _line->setThickness(2);
    _line->setRoundedEnds(true);
    // A faint track shows how much is left.
    _line->setColor(theme.themeData().highlight);
    _line->setTrackColor(withAlpha(theme.themeData().onSurface, 0.10));
    // Dividing by 100.0 keeps the fraction: 37 gives 0.37, while 140 is clamped to 100 and gives
    // 1.0.
    _line->setValue(std::clamp(complete, 0, 100) / 100.0);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 0, 16, 0);
    layout->addWidget(_line);
    setFixedHeight(2);
}

double ScoreProgressIndicator::fraction() const
{
    // The line's value is optional; an absent one reads as 0.0.
    return _line->value().value_or(0.0);
}

} // namespace quorvel
