/*
 * Runs one movement's row: a title button that reports taps and a toggle that puts the movement
 * into the playlist or takes it out. The playlist and the open score are the source of truth;
 * _inPlaylist merely remembers which look the toggle has. A click changes the playlist, and the
 * look follows with the next refresh().
 */
#include "components/score/score_movement.h"

#include "components/app_context.h"
#include "components/icon_button.h"
#include "components/score/choice_button.h"
#include "components/score/score_icons.h"
#include "providers/playlist/playlist_provider.h"
#include "providers/score_provider.h"
#include "theme/constants.h"
#include "theme/kit_colors.h"

#include <QHBoxLayout>

namespace quorvel {

namespace {

const QString addText = QStringLiteral("Add movement to the playlist");
const QString removeText = QStringLiteral("Remove movement from the playlist");

} // namespace

ScoreMovement::ScoreMovement(AppContext& context, const Movement& movement, QWidget* parent)
    : QWidget(parent)
    , _context(context)
    , _key(movement.key)
    , _title(new ChoiceButton(context.theme, movement.title, 14, this))
    , _toggle(new IconButton(context.theme, ScoreIcons::add, addText, this))
{
    setObjectName(QStringLiteral("scoreMovement"));
    _title->setObjectName(QStringLiteral("movementTitle"));
    _title->setTextAlignment(Qt::AlignLeft);
    _title->setHeight(36);
    _title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _toggle->setObjectName(QStringLiteral("movementPlaylistButton"));
    _toggle->setIconSize(20);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(_title, 1);
    layout->addWidget(_toggle);
    connect(_title, &QAbstractButton::clicked, this, &ScoreMovement::tapped);
    connect(_toggle, &QAbstractButton::clicked, this, &ScoreMovement::_toggleInPlaylist);
    _inPlaylist = true; // so that the first refresh() sets the look
    refresh();
}

void ScoreMovement::setChosen(bool chosen)
{
    _title->setChosen(chosen);
}

bool ScoreMovement::_playlistHoldsIt() const
{
    // Movement keys are unique within a score only: a movement of another score with the same
    // key is not this one.
    const Playlist& list = _context.playlist.playlist();
    const std::optional<Score>& score = _context.score.currentScore();
    // The keys alone are not enough, so the score must match too; a true result of
    // checkScoreAndPlaylistId() is read as the playlist being of another score. Without an open
    // score the answer is no.
    return list.containsMovement(_key) && score && !list.checkScoreAndPlaylistId(score->id);
}

void ScoreMovement::refresh()
{
    const bool inPlaylist = _playlistHoldsIt();
    // Nothing is restyled while the state is the same, so refresh() can be called often at little
    // cost.
    if (inPlaylist == _inPlaylist)
        return;
    _inPlaylist = inPlaylist;
    _toggle->setIcon(inPlaylist ? ScoreIcons::check : ScoreIcons::add);
    _toggle->setIconColor(inPlaylist ? KitColors::white : greenColor.lighter(150));
    _toggle->setFaceColor(inPlaylist ? greenColor : KitColors::transparent);
    _toggle->setToolTipText(inPlaylist ? removeText : addText);
}

// Finds the movement by its key in the open score; without a score, or if the key is no longer
// there, the click does nothing.
void ScoreMovement::_toggleInPlaylist()
{
    PlaylistProvider& playlist = _context.playlist;
    const std::optional<Score>& score = _context.score.currentScore();
    if (!score)
        return;
    // The movement as the open score holds it, not a copy kept from an earlier rebuild.
    for (const Movement& movement : score->setupMovements) {
        if (movement.key != _key)
            continue;
        // Asks the playlist itself and not _inPlaylist, which may be out of date if the playlist
        // changed since the last refresh().
        if (_playlistHoldsIt())
            playlist.removeMovement(movement);
        else
            playlist.addMovement(*score, movement);
        return;
    }
}

} // namespace quorvel
