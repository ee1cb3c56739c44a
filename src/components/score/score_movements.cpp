/*
 * Lists the open score's movements as rows and sums up the practice playlist beneath them. A
 * change of the score goes through _rebuildIfNeeded(), which replaces the rows only when their
 * keys or titles differ and then ends in _refresh(). A change of the playlist goes straight to
 * _refresh(), which updates the existing rows and the texts but never the set of rows. The
 * highlight is not set by a tap itself: the tap sets the index in the score provider, and the next
 * refresh reads it back.
 */
#include "components/score/score_movements.h"

#include "components/accessibility.h"
#include "components/app_context.h"
#include "components/fading_label.h"
#include "components/score/score_icons.h"
#include "components/icon_button.h"
#include "components/score/choice_button.h"
#include "components/score/score_movement.h"
#include "components/score/start_session_button.h"
#include "components/separator_line.h"
#include "platform/detached_task.h"
#include "providers/playlist/playlist_provider.h"
#include "providers/score_provider.h"
#include "providers/theme_provider.h"
#include "theme/constants.h"
#include "theme/fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quorvel {

namespace {

const QString hint = QStringLiteral("Tap on the + button\nto add a movement to the performance playlist");
const QString emptyPlaylist = QStringLiteral("Playlist Empty");

} // namespace

ScoreMovements::ScoreMovements(AppContext& context, QWidget* parent)
    : QWidget(parent)
    , _context(context)
    , _list(new QVBoxLayout)
    , _hint(new QLabel(hint, this))
    , _start(new StartSessionButton(context, this))
    , _playlistScore(new QLabel(this))
    , _playlistMovements(new FadingLabel(QString(), this))
{
    setObjectName(QStringLiteral("scoreMovements"));
    const ThemeData& theme = context.theme.themeData();
    _list->setContentsMargins(0, 0, 0, 0);
    _list->setSpacing(4);

    // Marked before it gets its glyph: setting a label's text while assistive technology
    // listens already gives the label its accessible form, the glyph as its name.
    auto* arrow = new QLabel(this);
    markDecorative(arrow);
    arrow->setText(iconText(ScoreIcons::arrowUpward));
    arrow->setFont(iconFont(22));
    arrow->setFixedSize(36, 24);
    arrow->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(greenColor.lighter(150))));
    arrow->setAlignment(Qt::AlignCenter);
    _hint->setObjectName(QStringLiteral("playlistHint"));
    _hint->setFont(textFont(12));
    _hint->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Its own line break, and more where the column is narrow.
    _hint->setWordWrap(true);
    _hint->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(theme.titleText)));
    auto* hintRow = new QHBoxLayout;
    // The arrow stands under the column of round buttons it points at.
    hintRow->setContentsMargins(0, 4, 0, 0);
    hintRow->setSpacing(4);
    hintRow->addWidget(_hint, 1, Qt::AlignVCenter);
    hintRow->addWidget(arrow, 0, Qt::AlignTop);

    auto* heading = new QLabel(QStringLiteral("Practice Playlist"), this);
    heading->setObjectName(QStringLiteral("playlistHeading"));
    heading->setFont(textFont(18, QFont::Bold));
    heading->setStyleSheet(QStringLiteral("color: white;"));
    auto* headingRow = new QHBoxLayout;
    headingRow->setSpacing(16);
    headingRow->addWidget(heading);
    headingRow->addStretch(1);
    headingRow->addWidget(_start);

    _playlistScore->setObjectName(QStringLiteral("playlistScore"));
    _playlistScore->setFont(textFont(14, QFont::Medium));
    _playlistScore->setStyleSheet(QStringLiteral("color: white;"));
    _playlistMovements->setObjectName(QStringLiteral("playlistMovements"));
    _playlistMovements->setFont(textFont(13));
    _playlistMovements->setColor(theme.titleText);
    _playlistMovements->setFixedHeight(18);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // _list was created without a parent; adding it here makes it a child of this layout, which
    // then owns it.
    layout->addLayout(_list);
    layout->addLayout(hintRow);
    layout->addWidget(new SeparatorLine(32, this));
    layout->addLayout(headingRow);
    layout->addSpacing(16);
    layout->addWidget(_playlistScore);
    layout->addSpacing(4);
    layout->addWidget(_playlistMovements);
    layout->addStretch(1);

    connect(&context.score, &ScoreProvider::changed, this, &ScoreMovements::_rebuildIfNeeded);
    connect(&context.playlist, &PlaylistProvider::changed, this, &ScoreMovements::_refresh);
    // With no score open this finds two empty lists equal to the empty shown ones and builds no
    // rows, yet still fills in the playlist block.
    _rebuildIfNeeded();
}

void ScoreMovements::setTablet(bool tablet)
{
    _start->setTablet(tablet);
}

// Searches the rows in order and gives nullptr for an unknown key. The pointer holds only until
// the next rebuild, which deletes the rows.
ScoreMovement* ScoreMovements::movement(const QString& key) const
{
    for (ScoreMovement* row : _rows) {
        if (row->key() == key)
            return row;
    }
    return nullptr;
}

QString ScoreMovements::playlistScoreText() const
{
    return _playlistScore->text();
}

QString ScoreMovements::playlistMovementsText() const
{
    return _playlistMovements->text();
}

QString ScoreMovements::hintText() const
{
    return _hint->text();
}

// Compares the score's movements with those the rows were built from. When just the movement index
// changes, both lists are equal and the rows survive, along with any keyboard focus in them. A
// closed score yields empty lists, so its rows are removed.
void ScoreMovements::_rebuildIfNeeded()
{
    QStringList keys;
    // Titles count as well as keys: a row takes its title only in its constructor, so a renamed
    // movement needs a new row.
    QStringList titles;
    if (const std::optional<Score>& score = _context.score.currentScore()) {
        for (const Movement& movement : score->setupMovements) {
            keys << movement.key;
            titles << movement.title;
        }
    }
    if (keys != _shownKeys || titles != _shownTitles) {
        // Deleting a widget also takes it out of its layout and its parent, so _list needs no
        // clearing of its own.
        for (ScoreMovement* row : std::as_const(_rows))
            delete row;
        _rows.clear();
        _shownKeys = keys;
        _shownTitles = titles;
        if (const std::optional<Score>& score = _context.score.currentScore()) {
            for (qsizetype i = 0; i < score->setupMovements.size(); ++i) {
                auto* row = new ScoreMovement(_context, score->setupMovements.at(i), this);
                // The position can be captured for good because any reordering changes the key
                // list: if keys A, B become B, A, the rows are rebuilt and index 0 belongs to B.
                const int index = int(i);
                connect(row, &ScoreMovement::tapped, this, [this, index] {
                    startDetached(_context.score.setMovementIndex(index), QStringLiteral("choosing a movement"));
                });
                _list->addWidget(row);
                _rows << row;
            }
        }
        // Tab goes down the rows before it reaches the playlist block.
        QWidget* previous = nullptr;
        // New widgets join the end of the focus chain, behind the start button that the
        // constructor made. Linking pair by pair gives title 1, button 1, title 2, button 2 and so
        // on; each call places its second widget right after its first, so the links have to be
        // made in this order.
        for (ScoreMovement* row : std::as_const(_rows)) {
            if (previous)
                setTabOrder(previous, row->titleButton());
            setTabOrder(row->titleButton(), row->playlistButton());
            previous = row->playlistButton();
        }
        // Without rows there is nothing to link, and the start button keeps its place.
        if (previous)
            setTabOrder(previous, _start);
    }
    _refresh();
}

// Brings rows and playlist block in line with the providers. An index that matches no row simply
// leaves every row without the highlight.
void ScoreMovements::_refresh()
{
    for (qsizetype i = 0; i < _rows.size(); ++i) {
        _rows.at(i)->setChosen(i == _context.score.movementIndex());
        _rows.at(i)->refresh();
    }
    const Playlist& playlist = _context.playlist.playlist();
    // This is the playlist's own score, which need not be the open one whose movements are listed
    // above.
    const std::optional<Score>& score = playlist.currentScore();
    _playlistScore->setText(score ? score->composer + QStringLiteral(" - ") + score->shortTitle : emptyPlaylist);
    QStringList titles;
    for (const SessionMovement& movement : playlist.sessionMovements())
        titles << movement.title;
    // Titles such as "Allegro" and "Adagio" read "Allegro, Adagio" in playlist order; an empty
    // playlist gives an empty text.
    _playlistMovements->setText(titles.join(QStringLiteral(", ")));
    _start->refresh();
}

} // namespace quorvel
