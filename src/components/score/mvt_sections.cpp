/*
 * Lays out the movements, the sections and an image part with the tempo line and play button, and
 * moves the image part between two layouts when the tablet mode changes. The score and playlist
 * providers both lead to _refresh(), which reads everything it shows from them anew. The play
 * button either stops what plays or starts the current section; it does not touch its own icon,
 * which _refresh() alone sets. The constructor builds the desktop arrangement, which is what
 * _tablet says at the start.
 */
#include "components/score/mvt_sections.h"

#include "components/app_context.h"
#include "components/icon_button.h"
#include "components/score/score_icons.h"
#include "components/score/score_movements.h"
#include "components/score/score_sections.h"
#include "components/score/section_image_panel.h"
#include "components/score/two_columns.h"
#include "platform/detached_task.h"
#include "providers/playlist/playlist_provider.h"
#include "providers/score_provider.h"
#include "theme/fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quorvel {

QString tempoLineText(const Section& section)
{
    // first() and last() need a list with entries, so an empty range gives an empty line. The two
    // ends are shown as they stand, without sorting; a list with one tempo names it twice.
    if (section.tempoRange.isEmpty())
        return {};
    return QStringLiteral("Available tempos: %1 - %2 bpm, with a step of %3")
        .arg(section.tempoRange.first())
        .arg(section.tempoRange.last())
        .arg(section.step);
}

MvtSections::MvtSections(AppContext& context, QWidget* parent)
    : QWidget(parent)
    , _context(context)
    , _movements(new ScoreMovements(context, this))
    , _sections(new ScoreSections(context))
    , _right(new QWidget(this))
    , _rightLayout(new QVBoxLayout(_right))
    , _layout(new QVBoxLayout(this))
    , _imagePart(new QWidget(this))
    , _image(new SectionImagePanel(context, _imagePart))
    , _tempoLine(new QLabel(_imagePart))
    , _play(new IconButton(context.theme, ScoreIcons::play, QStringLiteral("Play section"), _imagePart))
{
    setObjectName(QStringLiteral("mvtSections"));
    _imagePart->setObjectName(QStringLiteral("sectionImagePart"));
    _tempoLine->setObjectName(QStringLiteral("tempoLine"));
    _play->setObjectName(QStringLiteral("playSection"));
    _play->setIconSize(32);

    auto* startsAt = new QLabel(QStringLiteral("Section starts at:"), _imagePart);
    startsAt->setObjectName(QStringLiteral("sectionStartsAt"));
    startsAt->setFont(textFont(16, QFont::Medium));
    startsAt->setStyleSheet(QStringLiteral("color: white;"));
    _tempoLine->setFont(textFont(14));
    _tempoLine->setStyleSheet(QStringLiteral("color: white;"));
    auto* imageInset = new QVBoxLayout;
    imageInset->setContentsMargins(60, 20, 60, 20);
    imageInset->addWidget(_image);
    auto* tempoRow = new QHBoxLayout;
    tempoRow->setSpacing(12);
    tempoRow->addStretch(1);
    tempoRow->addWidget(_tempoLine, 0, Qt::AlignVCenter);
    tempoRow->addWidget(_play, 0, Qt::AlignVCenter);
    tempoRow->addStretch(1);
    auto* part = new QVBoxLayout(_imagePart);
    part->setContentsMargins(0, 0, 0, 0);
    part->setSpacing(0);
    part->addWidget(startsAt);
    part->addLayout(imageInset);
    part->addLayout(tempoRow);
    part->addStretch(1);

    _rightLayout->setContentsMargins(0, 0, 0, 0);
    _rightLayout->setSpacing(0);
    // Created without a parent; adding it to this layout makes _right its parent and owner.
    _rightLayout->addWidget(_sections);
    _rightLayout->addSpacing(32);
    _rightLayout->addWidget(_imagePart);
    // Takes up the spare height, so the parts above stay together at the top.
    _rightLayout->addStretch(1);

    auto* row = new QWidget(this);
    new TwoColumns(_movements, _right, row);
    _below = new QWidget(this);
    _belowLayout = new QHBoxLayout(_below);
    _belowLayout->setContentsMargins(0, 24, 0, 0);
    // The image part later goes between these two at index 1 with a stretch of 1. As theirs is 0,
    // it grows first, up to its maximum width, and they share the rest: in a row of 1000 it gets
    // 700 and each side 150.
    _belowLayout->addStretch(0);
    _belowLayout->addStretch(0);
    _below->hide();
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
    _layout->addWidget(row);
    _layout->addWidget(_below);
    _layout->addStretch(1);

    connect(_play, &QAbstractButton::clicked, this, &MvtSections::_playOrStop);
    connect(&context.score, &ScoreProvider::changed, this, &MvtSections::_refresh);
    connect(&context.playlist, &PlaylistProvider::changed, this, &MvtSections::_refresh);
    _refresh();
}

void MvtSections::setTablet(bool tablet)
{
    // The moves below take for granted that the image part sits in the other layout, so a repeated
    // call with the same value must not reach them.
    if (tablet == _tablet)
        return;
    _tablet = tablet;
    _movements->setTablet(tablet);
    _sections->setTablet(tablet);
    _tempoLine->setWordWrap(tablet);
    // Moved between the right column and the row below, which centres it between two
    // stretches (an aligned item would lose its height-for-width).
    if (tablet) {
        _rightLayout->removeWidget(_imagePart);
        _imagePart->setMaximumWidth(imageTabletMaxWidth);
        _belowLayout->insertWidget(1, _imagePart, 1);
    } else {
        _belowLayout->removeWidget(_imagePart);
        // Lifts the tablet layout's limit, which would otherwise stay on the widget in the right
        // column.
        _imagePart->setMaximumWidth(QWIDGETSIZE_MAX);
        // Index 2 is the place it had at first: after the sections (0) and the spacing (1), before
        // the closing stretch.
        _rightLayout->insertWidget(2, _imagePart);
    }
    _below->setVisible(tablet);
    // Qt hides a widget when its parent changes, so the moved part has to be shown again.
    _imagePart->show();
}

void MvtSections::_refresh()
{
    const std::optional<Section>& section = _context.score.currentSection();
    // Without a current section the line is cleared, so no tempos of an earlier one remain.
    _tempoLine->setText(section ? tempoLineText(*section) : QString());
    _image->setFile(_context.score.sectionImageFile());
    const bool playing = _context.playlist.transport().isPlaying();
    // Runs at each change of either provider, so the icon is set only when it really differs.
    if (_play->icon() != (playing ? ScoreIcons::stop : ScoreIcons::play))
        _play->setIcon(playing ? ScoreIcons::stop : ScoreIcons::play);
}

void MvtSections::_playOrStop()
{
    PlaylistProvider& playlist = _context.playlist;
    // Asks the transport, not the icon or the section: anything that plays is stopped, and a
    // second press is needed to start the preview.
    if (playlist.transport().isPlaying()) {
        startDetached(playlist.stop(), QStringLiteral("stopping the section preview"));
        return;
    }
    const std::optional<Section>& section = _context.score.currentSection();
    // With nothing playing and no current section, a press does nothing.
    if (!section)
        return;
    startDetached(playlist.playSection(*section), QStringLiteral("previewing section ") + section->key);
}

} // namespace quorvel
