#pragma once
// The cards of one composer tile: a list that makes no widget per score, so that a tile of a
// thousand scores costs what a tile of three does. It keeps the cards' ways: a click, or Enter
// or Space on the card that has the keyboard focus, opens the score; Tab and the arrows go from
// card to card (Tab, Down and Right forward, Backtab, Up and Left back), and past the first or
// the last card to the neighbouring tile, through whoever placed the tile (see leaveRequested).
// While a score of the tile is being opened a thin bar runs along its card. Each card is an item
// of the list for assistive technology, named by its title.
#include "components/focus_ring.h"

#include <QListView>

#include <functional>

namespace quorvel {

struct AppContext;
class ComposerScoresModel;
class ProgressLine;
struct LibraryItem;

class ComposerScoreList final : public QListView {
    Q_OBJECT
public:
    explicit ComposerScoreList(AppContext& context, QWidget* parent = nullptr);

    void setScores(const QList<LibraryItem>& scores);
    const ComposerScoresModel& scores() const { return *_model; }

    // Makes `row` the card with the keyboard focus's place (without taking the focus).
    void setCurrentRow(int row);
    int currentRow() const;
    // The card under the mouse, the card held down, or -1.
    int hoveredRow() const { return _hoveredRow; }
    int pressedRow() const { return _pressedRow; }
    bool showsFocusRing(int row) const;
    // The card whose loading bar runs, or -1.
    int loadingRow() const { return _loadingRow; }
    // Where the card of `row` is drawn, in the list's viewport.
    QRect cardRect(int row) const;

    // Asked when Tab or an arrow goes past the last card (forward) or the first (back); it
    // gives whether it took the focus elsewhere. Without it, or when it does not, the focus
    // goes on along the window's chain.
    std::function<bool(bool forward)> leaveRequested;
    // Told whenever the focus comes into the list, so that its tile can be scrolled into view.
    std::function<void()> focusEntered;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    bool _step(int delta);
    void _open(int row);
    void _setHoveredRow(int row);
    void _updateLoading();
    void _placeLoadingBar();
    void _updateRow(int row);

    AppContext& _context;
    ComposerScoresModel* _model;
    ProgressLine* _loadingBar;
    FocusRing _focusRing;
    int _hoveredRow = -1;
    int _pressedRow = -1;
    int _loadingRow = -1;
};

} // namespace quorvel
