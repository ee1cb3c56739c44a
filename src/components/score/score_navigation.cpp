/*
 * Lays out the way back, the score links and the download group, and turns presses into calls on
 * the navigation and score providers. What the row shows is worked out in _refresh(), which reads
 * the providers anew after each change of the score or the connection and after setTablet().
 * Downloads, deletions and updates run as detached tasks, so the code that touches this widget
 * after an await first checks through a QPointer that it still exists.
 */
#include "components/score/score_navigation.h"

#include "components/app_context.h"
#include "components/icon_button.h"
#include "components/progress_ring.h"
#include "components/score/score_icons.h"
#include "components/score/score_links.h"
#include "platform/detached_task.h"
#include "providers/app_connection.h"
#include "providers/navigation_provider.h"
#include "providers/score_provider.h"
#include "providers/theme_provider.h"
#include "theme/app_colors.h"
#include "theme/constants.h"
#include "theme/fonts.h"

#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVariantAnimation>

namespace quorvel {

namespace {

const QString downloadText = QStringLiteral("Download");
const QString downloadOfflineText = QStringLiteral("Unable to download in offline mode");
const QString deleteText = QStringLiteral("Delete score");
const QString deleteOfflineText
    = QStringLiteral("If you delete the score, it wont be accessible until app is online again");
const QString updateText = QStringLiteral("Score update available, press to update");

constexpr int ringPixels = 40;

} // namespace

ScoreNavigation::ScoreNavigation(AppContext& context, QWidget* parent)
    : QWidget(parent)
    , _context(context)
    , _back(new IconButton(context.theme, Icons::arrowBack, QStringLiteral("Back to Library"), this))
    , _links(new ScoreLinks(context.browser, this))
    , _group(new QWidget(this))
    , _dim(new QGraphicsOpacityEffect(_group))
    , _ring(new ProgressRing(context.theme))
    , _download(new IconButton(context.theme, ScoreIcons::download, downloadText))
    , _delete(new IconButton(context.theme, ScoreIcons::deleteScore, deleteText, _group))
    , _update(new IconButton(context.theme, ScoreIcons::update, updateText, _group))
    , _turn(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("scoreNavigation"));
    _back->setObjectName(QStringLiteral("backToLibrary"));
    _download->setObjectName(QStringLiteral("downloadScore"));
    _delete->setObjectName(QStringLiteral("deleteScore"));
    _update->setObjectName(QStringLiteral("updateScore"));
    _update->setIconColor(redColor);
    _update->setHoverColor(redColor.lighter(130));
    _group->setObjectName(QStringLiteral("downloadGroup"));

    // The ring lies behind the download button, both 40 × 40.
    auto* ringHolder = new QWidget(_group);
    ringHolder->setFixedSize(ringPixels, ringPixels);
    // The ring and the download button were made without a parent. Both now go into the holder,
    // which has no layout, so they keep its top left corner and overlap exactly.
    _ring->setParent(ringHolder);
    _ring->setDiameter(ringPixels);
    _ring->setStrokeWidth(3);
    _ring->setColor(greenColor.lighter(140));
    _ring->setValue(0.0);
    _download->setParent(ringHolder);
    _download->setIconSize(24);
    _download->setFixedSize(ringPixels, ringPixels);
    // Keeps the button above the ring, so that it gets the mouse presses and its glyph is drawn on
    // top.
    _download->raise();

    auto* group = new QHBoxLayout(_group);
    group->setContentsMargins(0, 0, 0, 0);
    group->setSpacing(8);
    group->addWidget(ringHolder);
    group->addWidget(_delete);
    group->addWidget(_update);
    _dim->setOpacity(1.0);
    _group->setGraphicsEffect(_dim);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(12);
    row->addWidget(_back);
    row->addStretch(1);
    row->addWidget(_links);
    row->addSpacing(8);
    row->addWidget(_group);
    _links->setVisible(false);

    // Both ends are doubles, so the animation interpolates doubles, which the handler below reads
    // back. One cycle covers 13 radians, about 2.07 turns, in 5 seconds, and the loop count of -1
    // repeats it until stop() is called.
    _turn->setStartValue(0.0);
    _turn->setEndValue(turnRadians);
    _turn->setDuration(turnMs);
    _turn->setLoopCount(-1);
    connect(_turn, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& angle) { _update->setGlyphRotation(angle.toDouble()); });

    connect(_back, &QAbstractButton::clicked, this, [this] {
        _context.navigation.setCurrentIndex(NavigationProvider::library);
        _context.navigation.setSelectedIndex();
    });
    connect(_download, &QAbstractButton::clicked, this, &ScoreNavigation::_startDownload);
    connect(_delete, &QAbstractButton::clicked, this, &ScoreNavigation::_deleteScore);
    connect(_update, &QAbstractButton::clicked, this,
            [this] { startDetached(_updateScore(), QStringLiteral("updating the score")); });
    connect(&context.score, &ScoreProvider::changed, this, &ScoreNavigation::_refresh);
    connect(&context.connection, &AppConnection::changed, this, &ScoreNavigation::_refresh);
    _refresh();
}

void ScoreNavigation::setTablet(bool tablet)
{
    _tablet = tablet;
    _refresh();
}

bool ScoreNavigation::isTurning() const
{
    return _turn->state() == QAbstractAnimation::Running;
}

double ScoreNavigation::groupOpacity() const
{
    return _dim->opacity();
}

bool ScoreNavigation::_offline() const
{
    return _context.connection.status() == AppState::offline;
}

// Derives everything from the providers' present state and keeps no history, so it may be called
// at any time and as often as needed.
void ScoreNavigation::_refresh()
{
    const ScoreProvider& score = _context.score;
    const bool offline = _offline();
    // The effect changes only how the group is painted. The buttons still take presses offline,
    // which is why each action checks _offline() for itself.
    _dim->setOpacity(offline ? 0.4 : 1.0);
    _download->setToolTipText(offline ? downloadOfflineText : downloadText);
    _delete->setToolTipText(offline ? deleteOfflineText : deleteText);
    const double progress = score.progressDownload();
    _ring->setValue(progress);
    // A faint whole ring while a download runs, so that its arc reads as a part of it.
    _ring->setTrackColor(progress > 0 ? withAlpha(greenColor, 0.25) : QColor(Qt::transparent));
    // Cut off, not rounded: 0.456 reads as 45 %, and 100 % appears only once progress reaches 1.
    // With no progress the name is empty.
    _ring->setAccessibleName(progress > 0 ? QStringLiteral("Downloaded %1 %").arg(int(progress * 100)) : QString());

    // No open score counts as up to date, so the delete button shows and the arrow rests.
    const bool upToDate = score.scoreIsUptoDate() || !score.currentScore();
    // Hidden first, so that the focus moves on to the button that takes the other's place.
    (upToDate ? _update : _delete)->setVisible(false);
    (upToDate ? _delete : _update)->setVisible(true);
    // Acts only when the state really changes, so refreshes during a turn leave the angle alone.
    // Going back to 0 lets the arrow start upright the next time.
    if (upToDate && isTurning()) {
        _turn->stop();
        _update->setGlyphRotation(0.0);
    } else if (!upToDate && !isTurning()) {
        _turn->start();
    }

    // The desktop layout shows the score links in its title bar; the tablet layout has no title
    // bar of its own, so they come here.
    const std::optional<Score>& open = score.currentScore();
    // With no score open both addresses are nullopt, which blanks and disables the links.
    const std::optional<QString> full = open ? open->fullScoreUrl : std::nullopt;
    const std::optional<QString> piano = open ? open->pianoScoreUrl : std::nullopt;
    _links->setAddresses(full, piano);
    // A score without either part shows no links at all rather than their lone separator.
    const bool anyLink = _links->fullScoreButton()->isEnabled() || _links->pianoScoreButton()->isEnabled();
    _links->setVisible(_tablet && anyLink);
}

// Does nothing offline or without an open score. The count goes up before the task starts and
// comes down when the download ends, provided the widget is still there.
void ScoreNavigation::_startDownload()
{
    if (_offline() || !_context.score.currentScore())
        return;
    ++_downloadsRunning;
    QPointer<ScoreNavigation> self(this);
    // The provider and the pointer are passed as parameters, not captured. A lambda's captures
    // live in the lambda object, which is gone at the end of this statement, whereas parameters
    // are kept in the coroutine's frame across the co_await. The provider is held by reference, so
    // it has to outlive the download.
    startDetached([](ScoreProvider& score, QPointer<ScoreNavigation> self) -> QCoro::Task<void> {
        co_await score.saveAudioFiles();
        if (self)
            --self->_downloadsRunning;
    }(_context.score, self),
                  QStringLiteral("downloading the whole score"));
}

void ScoreNavigation::_deleteScore()
{
    if (_offline())
        return;
    startDetached(_context.score.deleteLocalCopy(), QStringLiteral("deleting the score's local copy"));
}

QCoro::Task<void> ScoreNavigation::_updateScore()
{
    if (_offline())
        co_return;
    // The widget can be destroyed while the update is awaited; after that no member may be
    // touched, hence the check before the arrow is stopped.
    QPointer<ScoreNavigation> self(this);
    co_await _context.score.updateCurrentScore();
    if (!self)
        co_return;
    // Stopped whatever the outcome. If the score is still not up to date, _refresh() finds the
    // arrow at rest and sets it turning again from 0.
    _turn->stop();
    _update->setGlyphRotation(0.0);
    _refresh();
}

} // namespace quorvel
