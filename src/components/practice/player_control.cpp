/*
 * Lays out the transport with the metronome's sound controls below it, and turns clicks on the two
 * section buttons into presenter intents. The clicks go through run(), which hands the intent to
 * the presenter, so no playback state is kept here. Icons and tooltips are read from the action
 * table once, during construction.
 */
#include "components/practice/player_control.h"

#include "actions/practice/practice_presenter.h"
#include "components/icon_button.h"
#include "components/practice/metronome_display.h"
#include "components/practice/metronome_volume.h"
#include "providers/playlist/playlist_provider.h"
#include "theme/fonts.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace quorvel {

PlayerControl::PlayerControl(const ThemeProvider& theme, PracticePresenter& practice, QWidget* parent)
    : QWidget(parent)
    , _practice(practice)
{
    setObjectName(QStringLiteral("playerControl"));
    const ShortcutAction& previous = shortcutAction(PracticeIntent::HandlePreviousSection);
    const ShortcutAction& next = shortcutAction(PracticeIntent::HandleNextSection);
    // The table rows of both intents must have an icon and a tooltip, because the optionals are
    // dereferenced directly.
    _previous = new IconButton(theme, *previous.icon, *previous.tooltip);
    _next = new IconButton(theme, *next.icon, *next.tooltip);
    _previous->setObjectName(QStringLiteral("previousSectionButton"));
    _next->setObjectName(QStringLiteral("nextSectionButton"));
    for (IconButton* button : { _previous, _next }) {
        button->setIconSize(32);
        button->setFixedSize(56, 56);
    }
    _metronome = new MetronomeDisplay(theme, practice);
    _volume = new MetronomeVolume(theme, practice);

    // Previous, the display (twice as wide as each side) and next, then the sound controls.
    auto* row = new QGridLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setHorizontalSpacing(0);
    row->setColumnStretch(0, 1);
    row->setColumnStretch(1, 2);
    row->setColumnStretch(2, 1);
    // Centring keeps each control at its own size instead of filling its cell. Where the minimum
    // sizes allow, a 400-pixel row splits into 100, 200 and 100.
    row->addWidget(_previous, 0, 0, Qt::AlignCenter);
    row->addWidget(_metronome, 0, 1, Qt::AlignCenter);
    row->addWidget(_next, 0, 2, Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(sideMargin, 0, sideMargin, 0);
    layout->setSpacing(12);
    // The row was made without a parent, so its three controls become children of this widget only
    // here, when it joins the widget's own layout.
    layout->addLayout(row);
    layout->addWidget(_volume, 0, Qt::AlignHCenter);

    connect(_previous, &QAbstractButton::clicked, this, [this] { run(PracticeIntent::HandlePreviousSection); });
    connect(_next, &QAbstractButton::clicked, this, [this] { run(PracticeIntent::HandleNextSection); });
}

QList<ShortcutAction> PlayerControl::actions() const
{
    QList<ShortcutAction> rows;
    // Rows are copied in table order, so adding to or removing from the returned list leaves the
    // table alone.
    for (const ShortcutAction& action : practiceActions()) {
        if (action.place == ActionPlace::playerControl)
            rows.append(action);
    }
    return rows;
}

void PlayerControl::run(PracticeIntent intent) const
{
    _practice.trigger(intent);
}

} // namespace quorvel
