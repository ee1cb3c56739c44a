/*
 * Arranges the header in two rows and moves the count-in between them as the width changes. Every
 * resize leads to _placeCountIn(), which compares the width with the sum of the parts' size hints
 * and records the chosen row in _countInBelow. The minimum width leaves the count-in out, which
 * lets the header shrink far enough for the move to happen.
 */
#include "components/practice/player_header.h"

#include "actions/practice/practice_presenter.h"
#include "components/icon_button.h"
#include "components/practice/count_in_control.h"
#include "components/practice/mode_switches.h"
#include "components/practice/recorder_controls.h"
#include "theme/fonts.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quorvel {

PlayerHeader::PlayerHeader(const ThemeProvider& theme, PracticePresenter& practice, bool withCountIn, QWidget* parent)
    : QWidget(parent)
    , _back(new IconButton(theme, Icons::arrowBack, QStringLiteral("Back to Score")))
    , _countIn(withCountIn ? new CountInControl(theme, practice) : nullptr)
    , _mode(new PerformanceMode(theme, practice.watch()))
{
    setObjectName(QStringLiteral("playerHeader"));
    _back->setObjectName(QStringLiteral("backToScoreButton"));
    auto* lines = new QVBoxLayout(this);
    // The header's narrowest is its own (minimumSizeHint), not that of the line with the count-in.
    lines->setSizeConstraint(QLayout::SetNoConstraint);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(8);
    _top = new QHBoxLayout;
    _below = new QHBoxLayout;
    lines->addLayout(_top);
    lines->addLayout(_below);
    _top->addWidget(_back);
    _top->addSpacing(24);
    if (_countIn)
        _top->addWidget(_countIn);
    _top->addStretch(1);
    // Without takes, _recorder stays null and the width sum below skips it.
    if (practice.takes()) {
        _recorder = new RecorderControls(theme, practice);
        _top->addWidget(_recorder);
        _top->addSpacing(24);
        connect(_recorder, &RecorderControls::takesRequested, this, &PlayerHeader::takesRequested);
    }
    _top->addWidget(_mode);
    // The count-in below lines up with "Back to Score" above it.
    _below->addSpacing(_back->sizeHint().width() + 24);
    _below->addStretch(1);
    connect(_back, &QAbstractButton::clicked, this, &PlayerHeader::backRequested);
}

void PlayerHeader::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    _placeCountIn();
}

int PlayerHeader::_widthWithoutCountIn() const
{
    // With a back button of 150, a mode switch of 200 and no recorder this gives 374. A count-in
    // of 180 raises the need to 578, so it moves below at a width of 577 and stays up at 578.
    int width = _back->sizeHint().width() + 24 + _mode->sizeHint().width();
    if (_recorder)
        width += _recorder->sizeHint().width() + 24;
    return width;
}

QSize PlayerHeader::minimumSizeHint() const
{
    return { _widthWithoutCountIn(), layout()->minimumSize().height() };
}

void PlayerHeader::_placeCountIn()
{
    if (!_countIn)
        return;
    // One line needs every part at its size with the spaces between them.
    const int needed = _widthWithoutCountIn() + _countIn->sizeHint().width() + 24;
    const bool below = width() < needed;
    // The layouts are touched only when the row changes; otherwise every resize would remove and
    // reinsert the widget and invalidate the layout again.
    if (below == _countInBelow)
        return;
    _countInBelow = below;
    if (below) {
        _top->removeWidget(_countIn);
        // Index 1 is just after the spacing that indents the lower row.
        _below->insertWidget(1, _countIn);
    } else {
        _below->removeWidget(_countIn);
        // Index 2 restores the constructor's order: back button, spacing, count-in, stretch.
        _top->insertWidget(2, _countIn);
    }
}

} // namespace quorvel
