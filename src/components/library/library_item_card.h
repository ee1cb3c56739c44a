#pragma once
// One score in a composer tile: its short title, at the right a green check when everything a
// session of the score needs is on this computer (its tooltip says so), and at the bottom a bar
// of its progress while the score is still being made. While this score is being opened a thin
// bar runs along the card. Hovering tints the card with the accent; a click, or Enter while it
// has the keyboard focus, opens the score.
#include "models/library.h"

#include "components/focus_ring.h"
#include "providers/offline_download.h"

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
    // Everything a session needs is here: the score's offline copy is complete.
    bool showsCheck() const { return _offlineReady; }
    // The progress bar of a score still being made; absent once it is finished.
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
    void _updateOffline();

    AppContext& _context;
    LibraryItem _item;
    ScoreProgressIndicator* _progress = nullptr;
    ProgressLine* _loading;
    bool _hovered = false;
    bool _offlineReady = false;
    OfflineCopy _offline;
    FocusRing _focusRing;
};

} // namespace quorvel
