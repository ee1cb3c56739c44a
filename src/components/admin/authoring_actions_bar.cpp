/*
 * Lays out the authoring actions as two groups, selector with switch and the three buttons, inside
 * one outer box layout whose direction can change. Each resize compares the new width with the
 * width a single row needs and turns the outer layout to match. The layout's direction is the sole
 * record of the current arrangement, and isOneRow() reads it back. The bar connects no signals
 * itself; its owner reaches the controls through the accessors.
 */
#include "components/admin/authoring_actions_bar.h"

#include "components/admin/busy_button.h"
#include "components/admin/score_selector.h"
#include "components/outlined_button.h"
#include "components/toggle_switch.h"
#include "providers/theme_provider.h"
#include "theme/constants.h"

#include <QBoxLayout>
#include <QResizeEvent>

namespace quorvel {

namespace {

constexpr int gap = 12;

namespace Icon {
inline constexpr char16_t visibility = u'\ue8f4';
inline constexpr char16_t save = u'\ue161';
inline constexpr char16_t cloudUpload = u'\ue2c3';
} // namespace Icon

} // namespace

AuthoringActionsBar::AuthoringActionsBar(const ThemeProvider& theme, const LibraryProvider& library, QWidget* parent)
    : QWidget(parent)
    , _selector(new ScoreSelector(theme, library))
    , _rows(new QBoxLayout(QBoxLayout::LeftToRight, this))
{
    setObjectName(QStringLiteral("authoringActionsBar"));
    const ThemeData& data = theme.themeData();
    const QColor neutral = data.listIcon;
    _preview = new OutlinedButton(theme, QStringLiteral("Preview JSON"), Icon::visibility, neutral, data.titleText);
    _generate = new OutlinedButton(theme, QStringLiteral("Generate JSON"), Icon::save, neutral, data.titleText);
    _update = new BusyButton(theme, QStringLiteral("Update Score"), Icon::cloudUpload, greenColor.lighter(150), greenColor.lighter(120));
    _publish = new ToggleSwitch(theme, QStringLiteral("Publish immediately"));
    _publish->setScale(0.7);
    _preview->setObjectName(QStringLiteral("previewJsonButton"));
    _generate->setObjectName(QStringLiteral("generateJsonButton"));
    _update->setObjectName(QStringLiteral("updateScoreButton"));
    _publish->setObjectName(QStringLiteral("publishSwitch"));
    _publish->setAccessibleName(QStringLiteral("Publish immediately"));
    _preview->setToolTip(QStringLiteral("Show the section records as sections.json would hold them"));
    _generate->setToolTip(QStringLiteral("Write sections.json into the movement folder"));
    _update->setToolTip(QStringLiteral("Add the movement to the chosen score's draft"));
    _publish->setToolTip(QStringLiteral("Publish the draft as soon as the movement is written"));
    // The three pointers have different classes, and a braced list needs one element type, hence
    // the casts to QWidget.
    for (QWidget* button : { static_cast<QWidget*>(_preview), static_cast<QWidget*>(_generate), static_cast<QWidget*>(_update) })
        button->setFixedHeight(40);

    auto* choice = new QHBoxLayout;
    choice->setSpacing(gap * 2);
    choice->addWidget(_selector);
    choice->addWidget(_publish);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(gap);
    buttons->addWidget(_preview);
    buttons->addWidget(_generate);
    buttons->addWidget(_update);
    _rows->setContentsMargins(0, 0, 0, 0);
    _rows->setSpacing(gap);
    // Adding the groups to the outer layout makes the controls children of this bar. They were
    // created without a parent, and setTabOrder() needs both of its widgets in the same window, so
    // the tab order is set after this.
    _rows->addLayout(choice);
    _rows->addLayout(buttons);
    // Takes up the spare width in one row, or the spare height when stacked, so the groups stay
    // together at the start.
    _rows->addStretch(1);
    // The keyboard goes through them in the order they are read.
    setTabOrder(_selector, _publish);
    setTabOrder(_publish, _preview);
    setTabOrder(_preview, _generate);
    setTabOrder(_generate, _update);
}

bool AuthoringActionsBar::isOneRow() const
{
    return _rows->direction() == QBoxLayout::LeftToRight;
}

// Built from size hints, not current widths, so the result is the same in both arrangements and
// the bar cannot flip back and forth. The selector has a fixed width of 400 and is asked for that
// directly. Six gaps make 72 pixels; the visible ones use 24 + 12 + 12 + 12 = 60, which leaves 12
// to spare.
int AuthoringActionsBar::_oneRowWidth() const
{
    return _selector->width() + _publish->sizeHint().width() + _preview->sizeHint().width()
        + _generate->sizeHint().width() + _update->sizeHint().width() + gap * 6;
}

void AuthoringActionsBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const auto wanted = event->size().width() >= _oneRowWidth() ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (_rows->direction() != wanted)
        _rows->setDirection(wanted);
}

} // namespace quorvel
