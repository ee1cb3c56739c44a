/*
 * Shows the playback state in one row and passes loop and stop clicks to the presenter. Two
 * signals refresh it: a playback change runs _update(), which sets the button looks and the length
 * and then the position, while an advance of the heard clock runs only the lighter _follow(). Both
 * read the presenter afresh, so no copy of the state is kept. A click handler changes nothing on
 * screen itself; the new look comes with the next playback change.
 */
#include "components/practice/playlist_control.h"

#include "actions/practice/practice_presenter.h"
#include "components/icon_button.h"
#include "components/practice/convert_duration.h"
#include "components/practice/practice_text.h"
#include "providers/playlist/playlist_provider.h"
#include "theme/app_colors.h"
#include "theme/constants.h"
#include "theme/fonts.h"
#include "theme/kit_colors.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>

namespace quorvel {

namespace {

IconButton* tableButton(const ThemeProvider& theme, PracticeIntent intent, QWidget* parent)
{
    const ShortcutAction& action = shortcutAction(intent);
    // A table row without an icon or tooltip still gives a button, with the help icon and an empty
    // tooltip.
    auto* button = new IconButton(theme, action.icon.value_or(Icons::help), action.tooltip.value_or(QString()), parent);
    button->setIconSize(22);
    return button;
}

} // namespace

PlaylistControl::PlaylistControl(const ThemeProvider& theme, PracticePresenter& practice, QWidget* parent)
    : QWidget(parent)
    , _practice(practice)
    , _position(practiceLabel(QStringLiteral("00:00"), 15, QFont::Medium, withAlpha(Qt::white, 0.85)))
    , _loop(tableButton(theme, PracticeIntent::Loop, this))
    , _stop(tableButton(theme, PracticeIntent::Stop, this))
    , _length(practiceLabel(QStringLiteral("00:00"), 15, QFont::Medium, withAlpha(Qt::white, 0.85)))
{
    setObjectName(QStringLiteral("playlistControl"));
    _position->setObjectName(QStringLiteral("positionLabel"));
    _length->setObjectName(QStringLiteral("lengthLabel"));
    _loop->setObjectName(QStringLiteral("loopButton"));
    _stop->setObjectName(QStringLiteral("stopButton"));
    _position->setAccessibleName(QStringLiteral("Position"));
    _length->setAccessibleName(QStringLiteral("Length"));
    _length->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The times change every second while a section plays; at a fixed size a new text does not
    // lay the whole window out again. Every digit is as wide as 0 in Roboto.
    for (QLabel* time : { _position, _length }) {
        // Measured from the label's own font, so this has to come after practiceLabel() has set
        // it. If "00:00" advances 42 pixels, the label is fixed at 44.
        const QFontMetrics metrics(time->font());
        time->setFixedSize(metrics.horizontalAdvance(QStringLiteral("00:00")) + 2, metrics.height() + 2);
    }

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->setSpacing(8);
    layout->addWidget(_position);
    // Both labels have the same fixed width, so this stretch and its equal after the stop button
    // keep the pair of buttons in the middle of the row.
    layout->addStretch(1);
    layout->addWidget(_loop);
    layout->addWidget(_stop);
    layout->addStretch(1);
    layout->addWidget(_length);

    // The on-screen loop is not in effect in performance mode (the row says so); the key still is.
    connect(_loop, &QAbstractButton::clicked, this, [this] { _practice.trigger(PracticeIntent::Loop); });
    connect(_stop, &QAbstractButton::clicked, this, [this] { _practice.trigger(PracticeIntent::Stop); });
    connect(&practice.watch(), &PlaybackWatch::changed, this, &PlaylistControl::_update);
    connect(&practice.clock(), &HeardClock::advanced, this, &PlaylistControl::_follow);
    // The signals report only later changes, so the first state is filled in here.
    _update();
}

void PlaylistControl::_update()
{
    const PlaylistProvider& playlist = _practice.playlist();
    // One colour for the section's state serves both buttons; transparent takes the tint away when
    // the loop is off or nothing plays.
    const QColor state = sectionStateColor(playlist.playlist().currentSectionState());
    const bool performance = playlist.playlist().performanceMode();
    _loop->setFaceColor(playlist.playlist().isSectionLooped() ? state : KitColors::transparent);
    // Only the look changes here: the button is not disabled, and a click is still passed to the
    // presenter.
    _loop->setOpacity(performance ? 0.3 : 1.0);
    _loop->setCursor(performance ? Qt::ForbiddenCursor : Qt::PointingHandCursor);
    _stop->setFaceColor(playlist.transport().isPlaying() ? state : KitColors::transparent);
    setLabelText(_length, convertDuration(playlist.transport().duration()));
    // Refreshes the position together with the length, without waiting for the clock's next
    // advance.
    _follow();
}

void PlaylistControl::_follow()
{
    // The clock gives a bare count of milliseconds; wrapping it fixes the unit, so 1500 is taken
    // as one and a half seconds.
    setLabelText(_position, convertDuration(std::chrono::milliseconds(_practice.clock().frame().positionMs)));
}

} // namespace quorvel
