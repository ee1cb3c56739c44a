/*
 * Shows one composer's scores as a list of cards and opens one by click or key. The model holds
 * the scores; the view itself keeps the hovered, pressed and loading cards as row numbers, with -1
 * for none, and repaints only the rows whose state changes. Arrow keys and Tab share one path,
 * focusNextPrevChild, which steps through the cards and leaves the list at either end. Changes of
 * the score provider refresh the offline marks and move the loading bar, which floats over the
 * cards and so has to be placed again after each scroll or resize.
 */
#include "components/library/composer_score_list.h"

#include "actions/open_score.h"
#include "components/app_context.h"
#include "components/library/composer_scores_model.h"
#include "components/library/score_card_delegate.h"
#include "components/progress_line.h"
#include "platform/detached_task.h"
#include "providers/score_provider.h"
#include "providers/theme_provider.h"
#include "theme/fonts.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

namespace quorvel {

ComposerScoreList::ComposerScoreList(AppContext& context, QWidget* parent)
    : QListView(parent)
    , _context(context)
    , _model(new ComposerScoresModel(
          [&score = context.score](const QString& id) { return score.offlineDownload().copyOf(id); }, this))
    , _loadingBar(new ProgressLine(context.theme, viewport()))
{
    setObjectName(QStringLiteral("composerScores"));
    setModel(_model);
    setItemDelegate(new ScoreCardDelegate(context.theme, this));
    // Lets Qt measure one card for all of them, which holds only while the delegate gives every
    // row the same size.
    setUniformItemSizes(true);
    setResizeMode(QListView::Adjust);
    // Only the selection is off; the current index still moves and serves as the keyboard's card.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, move events come only while a button is held, and hovering would go
    // unnoticed.
    setMouseTracking(true);
    setFont(textFont(13));
    // Transparent, so that the tile's surface shows between the cards.
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    viewport()->setCursor(Qt::PointingHandCursor);
    _loadingBar->setThickness(2);
    _loadingBar->setColor(context.theme.themeData().highlight.lighter(180));
    _loadingBar->setValue(std::nullopt);
    _loadingBar->hide();
    connect(&context.score, &ScoreProvider::changed, this, &ComposerScoreList::_updateLoading);
    connect(&context.score, &ScoreProvider::changed, _model, &ComposerScoresModel::refreshOfflineCopies);
}

void ComposerScoreList::setScores(const QList<LibraryItem>& scores)
{
    _model->setScores(scores);
    // Only the tiles in view hold scores, so only their copies are checked.
    for (const LibraryItem& item : scores)
        _context.score.checkOfflineCopy(item.id);
    // These numbers belong to the old list. A press kept from it could open whichever new score
    // has the same row when the button is let go.
    _hoveredRow = -1;
    _pressedRow = -1;
    _loadingRow = -1;
    verticalScrollBar()->setValue(0);
    _updateLoading();
}

void ComposerScoreList::setCurrentRow(int row)
{
    setCurrentIndex(_model->index(row));
}

int ComposerScoreList::currentRow() const
{
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

bool ComposerScoreList::showsFocusRing(int row) const
{
    return row == currentRow() && _focusRing.shown(hasFocus());
}

QRect ComposerScoreList::cardRect(int row) const
{
    // The card takes the top cardHeight pixels of its cell, so what is placed by this rectangle
    // follows the card's lower edge and not the cell's.
    const QRect cell = visualRect(_model->index(row));
    return { cell.left(), cell.top(), cell.width(), ScoreCardDelegate::cardHeight };
}

void ComposerScoreList::_updateRow(int row)
{
    if (row >= 0)
        viewport()->update(visualRect(_model->index(row)));
}

bool ComposerScoreList::_step(int delta)
{
    const int target = currentRow() + delta;
    // Fails, leaving the current card alone, when there is none or the step would leave the list:
    // from row 0 by -1, or from row 2 by 1 in a list of three.
    if (currentRow() < 0 || target < 0 || target >= _model->rowCount())
        return false;
    setCurrentRow(target);
    scrollTo(currentIndex());
    return true;
}

void ComposerScoreList::_open(int row)
{
    // Also covers the -1 of currentRow, so Enter without a current card does nothing.
    if (row < 0 || row >= _model->rowCount())
        return;
    const LibraryItem item = _model->scores().at(row);
    // Not waited for: the tile may show another composer before the score is open.
    startDetached(openScoreFromLibrary({ _context.score, _context.library, _context.navigation }, item, OpenedFrom::grid),
                  QStringLiteral("opening ") + item.id + QStringLiteral(" from its card"));
}

void ComposerScoreList::keyPressEvent(QKeyEvent* event)
{
    // The keypad flag is ignored, so the keypad's Enter and arrows work too; with Ctrl, Shift or
    // Alt the key goes to QListView.
    if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            _open(currentRow());
            return;
        case Qt::Key_Down:
        case Qt::Key_Right:
            focusNextPrevChild(true);
            return;
        case Qt::Key_Up:
        case Qt::Key_Left:
            focusNextPrevChild(false);
            return;
        default:
            break;
        }
    }
    QListView::keyPressEvent(event);
}

// Tries three ways in turn: the next card inside the list, then the holder's leaveRequested, which
// returns true if it has moved the focus itself, then Qt's usual focus chain. Qt calls this for
// Tab and Backtab, and keyPressEvent for the arrows.
bool ComposerScoreList::focusNextPrevChild(bool next)
{
    if (_step(next ? 1 : -1))
        return true;
    if (leaveRequested && leaveRequested(next))
        return true;
    return QListView::focusNextPrevChild(next);
}

void ComposerScoreList::focusInEvent(QFocusEvent* event)
{
    _focusRing.focusIn(event);
    // Tab enters at the first card and Backtab at the last, so that moving on in the same
    // direction passes every card. Other ways in keep the current card or fall back to the first,
    // except a click, which picks its own card.
    const int last = _model->rowCount() - 1;
    if (event->reason() == Qt::TabFocusReason)
        setCurrentRow(0);
    else if (event->reason() == Qt::BacktabFocusReason)
        setCurrentRow(last);
    else if (currentRow() < 0 && last >= 0 && event->reason() != Qt::MouseFocusReason)
        setCurrentRow(0);
    QListView::focusInEvent(event);
    if (currentIndex().isValid())
        scrollTo(currentIndex());
    // The focus ring depends on focus as well as on the row, so the card needs a repaint even if
    // the current row is the same as before.
    _updateRow(currentRow());
    if (focusEntered)
        focusEntered();
}

void ComposerScoreList::focusOutEvent(QFocusEvent* event)
{
    _focusRing.focusOut();
    QListView::focusOutEvent(event);
    _updateRow(currentRow());
}

void ComposerScoreList::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QListView::currentChanged(current, previous);
    // Both cards change their look. The row of an invalid index is -1, which _updateRow ignores.
    _updateRow(previous.row());
    _updateRow(current.row());
}

void ComposerScoreList::mousePressEvent(QMouseEvent* event)
{
    const int row = indexAt(event->position().toPoint()).row();
    if (event->button() == Qt::LeftButton) {
        _pressedRow = row;
        _updateRow(row);
    }
    QListView::mousePressEvent(event);
}

void ComposerScoreList::mouseReleaseEvent(QMouseEvent* event)
{
    // Remembered before the reset below, since the comparison at the end needs it. A press on row
    // 2 let go over row 3 opens nothing, nor does one in empty space, where both rows are -1.
    const int pressed = _pressedRow;
    const int row = indexAt(event->position().toPoint()).row();
    if (event->button() == Qt::LeftButton) {
        _pressedRow = -1;
        _updateRow(pressed);
    }
    QListView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && row >= 0 && row == pressed)
        _open(row);
}

void ComposerScoreList::mouseMoveEvent(QMouseEvent* event)
{
    _setHoveredRow(indexAt(event->position().toPoint()).row());
    QListView::mouseMoveEvent(event);
}

void ComposerScoreList::leaveEvent(QEvent* event)
{
    _setHoveredRow(-1);
    QListView::leaveEvent(event);
}

void ComposerScoreList::_setHoveredRow(int row)
{
    if (row == _hoveredRow)
        return;
    // The old row is repainted as well, or its card would keep the hover look.
    _updateRow(_hoveredRow);
    _hoveredRow = row;
    _updateRow(row);
}

void ComposerScoreList::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    _placeLoadingBar();
}

void ComposerScoreList::scrollContentsBy(int dx, int dy)
{
    QListView::scrollContentsBy(dx, dy);
    _placeLoadingBar();
    // Scrolling moves other cards under a resting pointer without any move event, so the hovered
    // row is looked up again from the pointer's position.
    if (viewport()->underMouse())
        _setHoveredRow(indexAt(viewport()->mapFromGlobal(QCursor::pos())).row());
}

void ComposerScoreList::_updateLoading()
{
    const ScoreProvider& score = _context.score;
    // Gives -1 when nothing is loading, and the id is tested before it is dereferenced, as there
    // may be none.
    const int row = score.isLoading() && score.currentScoreId() ? _model->rowOf(*score.currentScoreId()) : -1;
    if (row == _loadingRow)
        return;
    _loadingRow = row;
    _placeLoadingBar();
}

void ComposerScoreList::_placeLoadingBar()
{
    if (_loadingRow < 0) {
        _loadingBar->hide();
        return;
    }
    const QRect card = cardRect(_loadingRow);
    // QRect::bottom() is the last row of pixels inside the card, so the bar covers the card's
    // lowest two: with a top of 100 and a height of 60, bottom is 159 and the bar fills 158 and
    // 159.
    _loadingBar->setGeometry(card.left(), card.bottom() - 1, card.width(), 2);
    _loadingBar->show();
}

} // namespace quorvel
