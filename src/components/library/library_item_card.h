#pragma once
// One score in a composer tile: its short title, and at the right a green check when the score
// is complete or at the bottom a bar of its progress. While this score is being opened a thin
// bar runs along the card. Hovering tints the card with the accent; a click, or Enter while it
// has the keyboard focus, opens the score.
#include "models/library.h"

#include "components/focus_ring.h"

#include <QAbstractButton>

namespace quorvel {

struct AppContext;
class ProgressLine;
class ScoreProgressIndicator;

class LibraryItemCard final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int cardHeight = 24;

    LibraryItemCard(AppContext& context, const LibraryItem& item, QWidget* parent = nullptr);

    const LibraryItem& item() const { return _item; }
    bool showsCheck() const;
    // The progress bar, absent when the check is shown.
    const ScoreProgressIndicator* progressIndicator() const { return _progress; }
    bool isShowingLoadingBar() const;
    bool isHovered() const { return _hovered; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void _updateLoading();

    AppContext& _context;
    LibraryItem _item;
    ScoreProgressIndicator* _progress = nullptr;
    ProgressLine* _loading;
    bool _hovered = false;
    FocusRing _focusRing;
};

} // namespace quorvel
