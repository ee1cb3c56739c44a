/*
 * Builds the button row once, then derives its whole look from the score and connection providers
 * in _refresh, which runs on each change of either, on a layout switch and after an update. Button
 * presses hand their work to the providers, and the row follows when those report a change.
 * Downloading, deleting and updating run as detached coroutines that may still be suspended when
 * the row is destroyed, so each holds a QPointer to the row and tests it after its co_await before
 * touching the widget again.
 */
#include "components/score/score_navigation.h"

#include "components/app_context.h"
#include "components/fading_label.h"
#include "components/icon_button.h"
#include "components/message_bar.h"
#include "components/outlined_button.h"
#include "components/progress_ring.h"
#include "components/question_dialog.h"
#include "components/score/score_icons.h"
#include "components/score/score_links.h"
#include "components/score/score_tuning.h"
#include "platform/detached_task.h"
#include "providers/app_connection.h"
#include "providers/navigation_provider.h"
#include "providers/score_provider.h"
#include "providers/theme_provider.h"
#include "theme/app_colors.h"
#include "theme/constants.h"
#include "theme/fonts.h"
#include "theme/kit_colors.h"

#include <QGraphicsOpacityEffect>
#include <QLocale>
#include <QPointer>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVariantAnimation>

namespace quorvel {

namespace {

const QString downloadText = QStringLiteral("Download");
// While a download runs, pressing Download again changes nothing.
const QString downloadingText = QStringLiteral("Downloading for offline use");
const QString downloadOfflineText = QStringLiteral("Unable to download in offline mode");
const QString deleteText = QStringLiteral("Delete score");
const QString deleteOfflineText
    = QStringLiteral("If you delete the score, it wont be accessible until app is online again");
const QString updateText = QStringLiteral("Score update available, press to update");

// Shared by the holder, the ring and the download button, so that the ring stays concentric with
// the button; change it here for all three.
constexpr int ringPixels = 40;
// Both answers differ from 0, which is QDialog::Rejected, so a dialog that finishes as rejected is
// never taken for a choice to delete.
constexpr int keepLocalCopy = 1;
constexpr int deleteLocalCopy = 2;

} // namespace

// The ring and the download button start without a parent, as the holder that stacks them is only
// made in the body. The other widgets get theirs here, the delete and update buttons under _group
// so that the group's opacity covers them too.
ScoreNavigation::ScoreNavigation(AppContext& context, QWidget* parent)
    : QWidget(parent)
    , _context(context)
    , _back(new IconButton(context.theme, Icons::arrowBack, QStringLiteral("Back to Library"), this))
    , _practice(new OutlinedButton(context.theme, QStringLiteral("Practice"), ScoreIcons::practice, context.theme.themeData().highlight.lighter(170),
                                   context.theme.themeData().highlight.lighter(130), this))
    , _links(new ScoreLinks(context.browser, this))
    , _offlineStatus(new FadingLabel(QString(), this))
    , _cancelDownload(new OutlinedButton(context.theme, QStringLiteral("Cancel"), Icons::close, redColor.lighter(130),
                                         redColor, this))
    , _retryDownload(new OutlinedButton(context.theme, QStringLiteral("Retry"), Icons::refresh, greenColor.lighter(140),
                                        greenColor, this))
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
    _ring->setParent(ringHolder);
    _ring->setDiameter(ringPixels);
    _ring->setStrokeWidth(3);
    _ring->setColor(greenColor.lighter(140));
    _ring->setValue(0.0);
    _download->setParent(ringHolder);
    _download->setIconSize(24);
    _download->setFixedSize(ringPixels, ringPixels);
    // Siblings paint in stacking order and the upper one gets the mouse, so the button has to lie
    // above the ring to stay visible and clickable.
    _download->raise();

    auto* group = new QHBoxLayout(_group);
    group->setContentsMargins(0, 0, 0, 0);
    group->setSpacing(8);
    group->addWidget(ringHolder);
    group->addWidget(_delete);
    group->addWidget(_update);
    // One effect on the group dims the ring and all its buttons together. The group takes
    // ownership of the effect, and _dim stays as a plain pointer for _refresh and groupOpacity.
    _dim->setOpacity(1.0);
    _group->setGraphicsEffect(_dim);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(12);
    _offlineStatus->setObjectName(QStringLiteral("offlineStatus"));
    _offlineStatus->setFont(textFont(13));
    _offlineStatus->setColor(withAlpha(Qt::white, 0.8));
    _offlineStatus->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    _offlineStatus->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    _cancelDownload->setObjectName(QStringLiteral("cancelDownload"));
    _retryDownload->setObjectName(QStringLiteral("retryDownload"));

    row->addWidget(_back);
    row->addSpacing(4);
    row->addWidget(_practice);
    row->addSpacing(8);
    row->addWidget(new ScoreTuning(context, this));
    // This stretch has factor 1 and the status text factor 4, so the text gets the larger share of
    // the spare width while it shows. When it is hidden its factor drops out, and this stretch
    // alone still pushes the group to the right edge.
    row->addStretch(1);
    row->addWidget(_links);
    row->addWidget(_offlineStatus, 4);
    row->addWidget(_cancelDownload);
    row->addWidget(_retryDownload);
    row->addSpacing(8);
    row->addWidget(_group);
    _links->setVisible(false);

    // 13 radians are a little over two full turns (13 / 6.283 ≈ 2.07), spread over 5 seconds. The
    // loop count of -1 repeats this until stop() is called, so the code that starts the animation
    // relies on _refresh or _updateScore to end it.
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
    _practice->setObjectName(QStringLiteral("practiceButton"));
    _practice->setToolTip(QStringLiteral("What you practised of this score"));
    connect(_practice, &QAbstractButton::clicked, this, &ScoreNavigation::practiceRequested);
    connect(_download, &QAbstractButton::clicked, this, &ScoreNavigation::_startDownload);
    connect(_retryDownload, &QAbstractButton::clicked, this, &ScoreNavigation::_startDownload);
    // Only the request is made here; Cancel disappears when a provider change brings _refresh and
    // the download no longer counts as running.
    connect(_cancelDownload, &QAbstractButton::clicked, this, [this] { _context.score.cancelDownload(); });
    connect(_delete, &QAbstractButton::clicked, this, &ScoreNavigation::_deleteScore);
    connect(_update, &QAbstractButton::clicked, this,
            [this] { startDetached(_updateScore(), QStringLiteral("updating the score")); });
    connect(&context.score, &ScoreProvider::changed, this, &ScoreNavigation::_refresh);
    connect(&context.connection, &AppConnection::changed, this, &ScoreNavigation::_refresh);
    // Neither signal has to fire at start-up, so this first call decides which of the optional
    // buttons and texts show at all.
    _refresh();
}

// Only the visibility of the score links depends on the layout, but that is worked out together
// with their addresses, so the full refresh is run.
void ScoreNavigation::setTablet(bool tablet)
{
    _tablet = tablet;
    _refresh();
}

// Read from the animation itself rather than from a flag of its own, so the answer cannot drift
// from what the arrow does.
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

// Recomputes everything from the providers and keeps no earlier result, so it may be called at any
// time and repeatedly. The one exception is the arrow's animation, which is started or stopped
// only when its state has to change.
void ScoreNavigation::_refresh()
{
    const ScoreProvider& score = _context.score;
    const bool offline = _offline();
    _dim->setOpacity(offline ? 0.4 : 1.0);
    const OfflineDownload& download = score.offlineDownload();
    // The provider has one download object, which may belong to a score other than the open one.
    // With score A downloading and score B open, this is false: the stage counts as idle, Cancel
    // and Retry stay hidden, and the status is built from B's copy alone. The test for an open
    // score comes first because the id is read through the optional.
    const bool ours = score.currentScore() && download.scoreId() == score.currentScore()->id;
    const OfflineDownload::Stage stage = ours ? download.stage() : OfflineDownload::Stage::idle;
    const bool running = ours && download.isRunning();
    _download->setToolTipText(offline ? downloadOfflineText : (running ? downloadingText : downloadText));
    _delete->setToolTipText(offline ? deleteOfflineText : deleteText);
    const OfflineCopy copy = score.currentScore() ? score.offlineDownload().copyOf(score.currentScore()->id) : OfflineCopy {};
    const QString status = offlineStatusText(stage, ours ? download.progress() : OfflineDownload::Progress {}, copy);
    _offlineStatus->setText(status);
    _offlineStatus->setToolTip(status);
    _offlineStatus->setAccessibleName(status);
    // Failure wins over everything, then a complete copy that is not being downloaded again; the
    // rest is plain white. So downloading anew over a complete copy turns the text from green to
    // white until the run ends.
    _offlineStatus->setColor(stage == OfflineDownload::Stage::failed ? redColor.lighter(150)
                                 : (copy.state == OfflineCopy::State::complete && !running ? greenColor.lighter(150)
                                                                                          : withAlpha(Qt::white, 0.8)));
    _offlineStatus->setVisible(!status.isEmpty());
    _cancelDownload->setVisible(running);
    // A failure is shown where the performer waits, with the way to try again.
    _retryDownload->setVisible(stage == OfflineDownload::Stage::failed);
    // Offline the button stays visible, as the failure still stands, but disabled, since
    // _startDownload would return without doing anything.
    _retryDownload->setEnabled(!offline);
    const double progress = score.progressDownload();
    _ring->setValue(progress);
    // A faint whole ring while a download runs, so that its arc reads as a part of it.
    _ring->setTrackColor(progress > 0 ? withAlpha(greenColor, 0.25) : KitColors::transparent);
    // The percentage is cut, not rounded: 0.456 is read out as "Downloaded 45 %". At 0 the name is
    // empty, so an idle ring announces nothing.
    _ring->setAccessibleName(progress > 0 ? QStringLiteral("Downloaded %1 %").arg(int(progress * 100)) : QString());

    // Without an open score nothing can be outdated, so that case counts as current and shows the
    // delete button. Exactly one of the two buttons is made visible below.
    const bool upToDate = score.scoreIsUptoDate() || !score.currentScore();
    // Hidden first, so that the focus moves on to the button that takes the other's place.
    (upToDate ? _update : _delete)->setVisible(false);
    (upToDate ? _delete : _update)->setVisible(true);
    // Stopping leaves the arrow at its last angle, so it is set upright by hand for the next time
    // it appears. An arrow that is already turning is left alone.
    if (upToDate && isTurning()) {
        _turn->stop();
        _update->setGlyphRotation(0.0);
    } else if (!upToDate && !isTurning()) {
        _turn->start();
    }

    // The desktop layout shows the score links in its title bar; the tablet layout has no title
    // bar of its own, so they come here.
    const std::optional<Score>& open = score.currentScore();
    // The addresses are passed on even when no score is open, as two empty optionals, so that
    // those of the score before do not linger. They are set before the enabled state of the link
    // buttons is read below.
    const std::optional<QString> full = open ? open->fullScoreUrl : std::nullopt;
    const std::optional<QString> piano = open ? open->pianoScoreUrl : std::nullopt;
    _links->setAddresses(full, piano);
    // A score without either part shows no links at all rather than their lone separator.
    const bool anyLink = _links->fullScoreButton()->isEnabled() || _links->pianoScoreButton()->isEnabled();
    _links->setVisible(_tablet && anyLink);
}

// Serves both Download and Retry. It returns quietly when offline, when no score is open, or when
// this very score is already downloading; a running download of another score does not stop it
// here.
void ScoreNavigation::_startDownload()
{
    const ScoreProvider& score = _context.score;
    if (_offline() || !score.currentScore())
        return;
    if (score.offlineDownload().isRunning() && score.offlineDownload().scoreId() == score.currentScore()->id)
        return;
    // Counted before the task starts, since a coroutine may run part of its body, or all of it,
    // before startDetached returns. The matching decrement would otherwise come first.
    ++_downloadsRunning;
    QPointer<ScoreNavigation> self(this);
    // The lambda captures nothing and takes its values as parameters on purpose. Parameters are
    // kept in the coroutine's frame, while captures live in the closure, a temporary that is gone
    // once this statement ends, long before the download does. The provider is still passed by
    // reference and must outlive the task.
    startDetached([](ScoreProvider& score, QPointer<ScoreNavigation> self) -> QCoro::Task<void> {
        co_await score.saveAudioFiles();
        if (self)
            --self->_downloadsRunning;
    }(_context.score, self),
                  QStringLiteral("downloading the whole score"));
}

// Only asks; nothing is removed until the dialog reports its answer.
void ScoreNavigation::_deleteScore()
{
    if (_offline() || !_context.score.currentScore())
        return;
    const Score& score = *_context.score.currentScore();
    // SI units with one decimal, in the C locale: 1536000 bytes read "1.5 MB" whatever the system
    // language is.
    const QString size = QLocale::c().formattedDataSize(_context.score.localCopyBytes(), 1, QLocale::DataSizeSIFormat);
    auto* question = new QuestionDialog(
        _context.theme, QStringLiteral("Delete the local copy?"),
        QStringLiteral("%1: its document, page images and click tracks (%2) are removed from this computer, and "
                       "it opens again only online. Its recordings stay.")
            .arg(score.shortTitle, size),
        { { QStringLiteral("Keep"), atAlpha(KitColors::white, 128), keepLocalCopy },
          { QStringLiteral("Delete"), redColor.lighter(130), deleteLocalCopy } },
        0, window());
    question->setObjectName(QStringLiteral("deleteLocalCopyQuestion"));
    // The dialog frees itself when closed, and open() returns at once instead of blocking, so the
    // answer arrives through finished. With this row as the connection's context, the handler is
    // dropped if the row is destroyed first.
    question->setAttribute(Qt::WA_DeleteOnClose);
    connect(question, &QDialog::finished, this, [this](int answer) {
        if (answer == deleteLocalCopy)
            startDetached(_deleteLocalCopy(), QStringLiteral("deleting the score's local copy"));
    });
    question->open();
}

QCoro::Task<void> ScoreNavigation::_deleteLocalCopy()
{
    // Copied before the co_await, because the open score may change or be gone by the time the
    // message is written.
    const QString title = _context.score.currentScore() ? _context.score.currentScore()->shortTitle : QString();
    QPointer<ScoreNavigation> self(this);
    const Result<qint64> freed = co_await _context.score.deleteLocalCopy();
    if (!self)
        co_return;
    MessageBar* bar = MessageBar::of(this);
    if (!bar)
        co_return;
    MessageBarRequest request;
    request.width = 520;
    // The byte count may be read only in this branch; a failed result holds no value.
    if (freed) {
        request.text = QStringLiteral("Local copy of %1 deleted: %2 freed")
                           .arg(title, QLocale::c().formattedDataSize(*freed, 1, QLocale::DataSizeSIFormat));
        request.background = greenColor;
    } else {
        request.text = QStringLiteral("The local copy of %1 could not be deleted").arg(title);
        request.background = redColor;
    }
    bar->showMessage(std::move(request));
}

// The arrow is stopped whether or not the update worked. _refresh then decides afresh: if the
// score is still outdated, it finds the arrow at rest and starts it again from zero.
QCoro::Task<void> ScoreNavigation::_updateScore()
{
    if (_offline())
        co_return;
    QPointer<ScoreNavigation> self(this);
    co_await _context.score.updateCurrentScore();
    if (!self)
        co_return;
    _turn->stop();
    _update->setGlyphRotation(0.0);
    _refresh();
}

} // namespace quorvel
