/*
 * Builds the question whether to replace the playlist, and carries out the answer. Both buttons
 * act on the playlist provider: one runs _replacePlaylist, the other closes the prompt, as Escape
 * does. The box follows no signal, so the score it names is as old as the last refresh(). Keyboard
 * handling is split in two: focusNextPrevChild keeps Tab between the answers, keyPressEvent takes
 * Escape.
 */
#include "components/score/show_prompt.h"

#include "components/app_context.h"
#include "components/score/score_icons.h"
#include "components/standart_button.h"
#include "providers/playlist/playlist_provider.h"
#include "providers/score_provider.h"
#include "providers/theme_provider.h"
#include "theme/app_colors.h"
#include "theme/constants.h"
#include "theme/fonts.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace quorvel {

namespace {

// The colour is set through the style sheet, so a caller that wants another one replaces the whole
// sheet afterwards, as the constructor does for one line.
QLabel* line(const QString& text, const QFont& font, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: white;"));
    return label;
}

} // namespace

// Only the score label and the two buttons are members, as later code reaches them; the fixed
// lines need no pointer, since the box owns them as child widgets.
ShowPrompt::ShowPrompt(AppContext& context, QWidget* parent)
    : RoundedCard(parent)
    , _context(context)
    , _score(line(QString(), textFont(18, QFont::Medium), this))
    , _replace(new StandartButton(context.theme, QStringLiteral("Yes, replace"), ScoreIcons::check, redColor, redColor,
                                  [this] { _replacePlaylist(); }, OutlinedButton::IconSide::start, this))
    , _close(new StandartButton(context.theme, QStringLiteral("No, close window"), ScoreIcons::close, greenColor,
                                greenColor, [this] { _context.playlist.closePrompt(); }, OutlinedButton::IconSide::start,
                                this))
{
    setObjectName(QStringLiteral("showPrompt"));
    setAccessibleName(QStringLiteral("Replace a concerto?"));
    // With a fixed size a long score title wraps inside the box instead of widening it.
    setFixedSize(boxSize);
    setRadius(BorderRad::small);
    // Opaque: the screen behind it showed through too plainly at the 97 % the design names.
    setFillColor(context.theme.themeData().surface);
    setBorderColor(withAlpha(context.theme.themeData().onSurface, 0.12));
    _score->setObjectName(QStringLiteral("promptScore"));
    _replace->setObjectName(QStringLiteral("replaceButton"));
    _close->setObjectName(QStringLiteral("closePromptButton"));

    auto* title = line(QStringLiteral("Replace a concerto?"), textFont(24, QFont::Normal, 2), this);
    auto* already = line(QStringLiteral("You already have a score in your session"), textFont(15), this);
    auto* question = line(QStringLiteral("Would you like to replace it?"), textFont(24), this);
    already->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(context.theme.themeData().titleText)));

    auto* answers = new QHBoxLayout;
    // Three equal stretches share the spare width evenly: left of, between and right of the
    // answers.
    answers->addStretch(1);
    answers->addWidget(_replace);
    answers->addStretch(1);
    answers->addWidget(_close);
    answers->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 28, 32, 28);
    layout->setSpacing(8);
    layout->addWidget(title);
    layout->addWidget(already);
    layout->addWidget(_score);
    layout->addSpacing(64 - 2 * 8);
    layout->addWidget(question);
    layout->addStretch(1);
    layout->addLayout(answers);
    // The box itself takes no focus; only its answers do.
    setFocusPolicy(Qt::NoFocus);
    refresh();
}

QString ShowPrompt::scoreText() const
{
    return _score->text();
}

void ShowPrompt::refresh()
{
    const std::optional<Score>& score = _context.playlist.playlist().currentScore();
    // An empty playlist clears the line, so no earlier score stays on show.
    _score->setText(score ? score->composer + QStringLiteral(" - ") + score->shortTitle : QString());
}

void ShowPrompt::_replacePlaylist()
{
    PlaylistProvider& playlist = _context.playlist;
    // Copied first: clearing the session leaves the pending movement, but the copies make the
    // order of the two calls safe whatever clearSession does.
    const std::optional<Movement> offered = playlist.playlist().pendingMovement();
    const std::optional<Score> open = _context.score.currentScore();
    // Clearing comes before adding because a movement of another score, offered to a playlist that
    // holds one, is what raises this question.
    playlist.clearSession();
    // Both are needed, the movement and the score it belongs to; if either is missing, nothing is
    // added.
    if (offered && open)
        playlist.addMovement(*open, *offered);
}

// Qt asks the focused button first, and QWidget passes the request up to its parent, so this one
// override covers both answers. When neither has the focus, it goes to the close button.
bool ShowPrompt::focusNextPrevChild(bool)
{
    // Two answers: Tab and Backtab both move to the other one.
    (_close->hasFocus() ? _replace : _close)->setFocus(Qt::TabFocusReason);
    // True tells Qt that the move is done; the inherited version could carry the focus to widgets
    // outside the box.
    return true;
}

void ShowPrompt::keyPressEvent(QKeyEvent* event)
{
    // Escape arrives from the focused answer: Qt hands a key that a child ignores to its parent.
    if (event->key() == Qt::Key_Escape) {
        _context.playlist.closePrompt();
        return;
    }
    RoundedCard::keyPressEvent(event);
}

} // namespace quorvel
