/*
 * Shows one score as a button that paints its own background, focus ring, title and check, with
 * two child bars along its bottom edge. The score provider's changed signal runs _updateLoading
 * and _updateOffline, which look up the state for the identifier in the card's own copy of the
 * item. Mouse and keyboard both end in the one clicked handler, which starts opening the score and
 * does not wait for it.
 */
#include "components/library/library_item_card.h"

#include "actions/open_score.h"
#include "components/app_context.h"
#include "components/library/score_progress_indicator.h"
#include "components/progress_line.h"
#include "platform/detached_task.h"
#include "providers/score_provider.h"
#include "providers/theme_provider.h"
#include "theme/app_colors.h"
#include "theme/constants.h"
#include "theme/fonts.h"

#include <QKeyEvent>
#include <QPainter>

namespace quorvel {

namespace {

// In pixels; sizeHint and paintEvent both reckon the title from here.
constexpr int titleLeft = 24;
constexpr int checkPixels = 16;

} // namespace

LibraryItemCard::LibraryItemCard(AppContext& context, const LibraryItem& item, QWidget* parent)
    : QAbstractButton(parent)
    , _context(context)
    , _item(item)
    , _loading(new ProgressLine(context.theme, this))
{
    setObjectName(QStringLiteral("libraryItemCard"));
    setText(item.shortTitle);
    setAccessibleName(item.shortTitle);
    setAccessibleDescription(item.complete >= 100 ? QStringLiteral("complete")
                                                   : QStringLiteral("%1 % complete").arg(std::max(0, item.complete)));
    setToolTip(item.composer + QStringLiteral(" - ") + item.shortTitle);
    setFont(textFont(13));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedHeight(cardHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A finished score gets no indicator, so _progress stays null and must be tested before use.
    // The percentage is taken from the card's copy of the item, so a later change needs a new
    // card.
    if (item.complete < 100)
        _progress = new ScoreProgressIndicator(context.theme, item.complete, this);
    _loading->setThickness(2);
    _loading->setColor(context.theme.themeData().highlight.lighter(180));
    _loading->setValue(std::nullopt);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // Not waited for: the card may be rebuilt while the score opens.
        startDetached(openScoreFromLibrary({ _context.score, _context.library, _context.navigation }, _item, OpenedFrom::grid),
                      QStringLiteral("opening ") + _item.id + QStringLiteral(" from its card"));
    });
    connect(&context.score, &ScoreProvider::changed, this, &LibraryItemCard::_updateLoading);
    connect(&context.score, &ScoreProvider::changed, this, &LibraryItemCard::_updateOffline);
    // Asked after the signal is connected, so that a change this leads to reaches the card.
    context.score.checkOfflineCopy(item.id);
    // The provider may already be loading this score or know its copy, so the present state is
    // read once without waiting for a signal.
    _updateLoading();
    _updateOffline();
}

void LibraryItemCard::_updateOffline()
{
    const OfflineCopy copy = _context.score.offlineDownload().copyOf(_item.id);
    // The signal also comes for other changes, such as loading, so an unchanged copy ends here
    // without a repaint. If the first answer equals the default value, the tooltip and description
    // from the constructor stay as they are.
    if (copy == _offline)
        return;
    _offline = copy;
    _offlineReady = copy.state == OfflineCopy::State::complete;
    // Both texts are built anew from the item, not added to, so a copy that goes from partial to
    // complete leaves no old line behind. With 3 of 12 files missing the tip ends in "3 of 12
    // files missing".
    QString tip = _item.composer + QStringLiteral(" - ") + _item.shortTitle;
    QString description = _item.complete >= 100 ? QStringLiteral("complete") : QStringLiteral("%1 % complete").arg(std::max(0, _item.complete));
    if (_offlineReady) {
        tip += QStringLiteral("\nReady offline: everything a session needs is on this computer");
        description += QStringLiteral(", ready offline");
    } else if (copy.state == OfflineCopy::State::partial) {
        tip += QStringLiteral("\nPartly on this computer: %1 of %2 files missing").arg(copy.missing).arg(copy.total);
        description += QStringLiteral(", partly on this computer");
    }
    setToolTip(tip);
    setAccessibleDescription(description);
    update();
}

bool LibraryItemCard::isShowingLoadingBar() const
{
    // isHidden tells what _updateLoading decided, even while the card or its tile is not on the
    // screen; isVisible would then give false.
    return !_loading->isHidden();
}

void LibraryItemCard::_updateLoading()
{
    const ScoreProvider& score = _context.score;
    // Both tests are needed: a matching identifier alone does not mean that loading is under way,
    // and loading may concern another card's score.
    _loading->setVisible(score.isLoading() && score.currentScoreId() == _item.id);
}

QSize LibraryItemCard::sizeHint() const
{
    // The 40 pixels cover the 28 that paintEvent keeps free beside a check. A title 100 pixels
    // wide gives 24 + 100 + 40 = 164, which leaves it 112 with the check shown.
    return { titleLeft + fontMetrics().horizontalAdvance(text()) + 40, cardHeight };
}

void LibraryItemCard::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    // Both bars take the last two of the card's 24 pixel rows, below the box in which the title is
    // drawn.
    if (_progress)
        _progress->setGeometry(0, cardHeight - 2, width(), 2);
    _loading->setGeometry(0, cardHeight - 2, width(), 2);
}

void LibraryItemCard::enterEvent(QEnterEvent* event)
{
    _hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void LibraryItemCard::leaveEvent(QEvent* event)
{
    _hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void LibraryItemCard::focusInEvent(QFocusEvent* event)
{
    _focusRing.focusIn(event);
    QAbstractButton::focusInEvent(event);
}

void LibraryItemCard::focusOutEvent(QFocusEvent* event)
{
    _focusRing.focusOut();
    QAbstractButton::focusOutEvent(event);
}

void LibraryItemCard::keyPressEvent(QKeyEvent* event)
{
    // Space is left to QAbstractButton. This key goes through click(), so it runs the same handler
    // as the mouse.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void LibraryItemCard::paintEvent(QPaintEvent*)
{
    const ThemeData& theme = _context.theme.themeData();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(_hovered || isDown() ? theme.highlight : withAlpha(theme.onSurface, 0.06));
    painter.drawRoundedRect(card, 4, 4);
    if (_focusRing.shown(hasFocus())) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(withAlpha(theme.onSurface, 0.7), 1.5));
        // The ring's line is centred one pixel inside the widget's edge; at 1.5 pixels wide it
        // begins 0.25 pixels in and is not cut off.
        painter.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }
    // Room kept free at the right: 28 pixels with the check, 12 without. On a card 200 pixels wide
    // the title gets 200 - 24 - 28 = 148 or 164 pixels, and a longer one is elided.
    const int right = showsCheck() ? checkPixels + 12 : 12;
    painter.setPen(theme.onSurface);
    painter.setFont(font());
    const QRect titleBox(titleLeft, 0, width() - titleLeft - right, cardHeight - 2);
    painter.drawText(titleBox, Qt::AlignVCenter | Qt::AlignLeft,
                     fontMetrics().elidedText(text(), Qt::ElideRight, titleBox.width()));
    if (showsCheck()) {
        painter.setPen(greenColor.lighter(140));
        painter.setFont(iconFont(checkPixels));
        // The check's box starts 22 pixels from the right edge, which leaves 6 pixels on either
        // side of it.
        painter.drawText(QRect(width() - checkPixels - 6, 0, checkPixels, cardHeight), Qt::AlignCenter,
                         iconText(Icons::checkCircle));
    }
}

} // namespace quorvel
