/*
 * Feeds the text of a search field through searchSuggestions into a suggestions view and reacts to
 * what is chosen there. In the dialog the view stands in this widget's own layout; otherwise the
 * first openView() moves it into a floating panel that is a child of the window and is kept,
 * hidden, between uses. Text changes, and library changes while the view is open, go through
 * _refresh(), which also fits a visible panel to its new contents. A chosen item is opened by a
 * coroutine that ends in _finish(). Key presses in the field and in the list are caught by an
 * event filter, which moves the focus between the two.
 */
#include "components/library/library_search.h"

#include "actions/open_score.h"
#include "components/accessibility.h"
#include "components/app_context.h"
#include "components/icon_button.h"
#include "components/library/search_field.h"
#include "components/library/search_matching.h"
#include "components/library/suggestions_view.h"
#include "platform/detached_task.h"
#include "providers/library_provider.h"
#include "providers/theme_provider.h"
#include "theme/app_colors.h"
#include "theme/fonts.h"
#include "theme/kit_colors.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <functional>

namespace quorvel {

// The library screen's search view: a panel under the search bar, over everything else in the
// window, with a transparent barrier around it that closes it when clicked. The barrier leaves
// the search bar itself free, so typing and clicking in it go on as usual.
class SearchOverlay final : public QWidget {
public:
    static constexpr int panelRadius = 12;
    static constexpr int minimumWidth = 420;
    // The suggestions sit this far inside the rounded panel; they paint their own opaque
    // background, so that updating them never repaints what lies under the panel.
    static constexpr int panelInset = 4;
    static constexpr int shadow = 10;

    SearchOverlay(QWidget& window, QWidget& anchor, SuggestionsView& view, const ThemeData& theme,
                  std::function<void()> onBarrier)
        : QWidget(&window)
        , _window(window)
        , _anchor(anchor)
        , _panel(new QWidget(this))
        , _view(view)
        , _fill(theme.surface.lighter(118))
        , _onBarrier(std::move(onBarrier))
    {
        setObjectName(QStringLiteral("searchOverlay"));
        auto* layout = new QVBoxLayout(_panel);
        layout->setContentsMargins(panelInset, panelInset, panelInset, panelInset);
        // Adding the view to this layout also makes it a child of the panel, so from here on the
        // overlay owns it and deleting the overlay deletes the view too.
        layout->addWidget(&_view);
        _view.setOpaqueBackground(_fill);
        window.installEventFilter(this);
        hide();
    }

    QWidget* panel() const { return _panel; }

    // Works in window coordinates and can be called at any time, as it changes only what differs.
    // With a window 1440 wide and a 500 wide field at x = 300, the panel is 500 wide at 300. With
    // a window 400 wide, the 420 minimum gives way to 400 - 32 = 368, and the panel starts at 16.
    void place()
    {
        if (geometry() != _window.rect())
            setGeometry(_window.rect());
        const QRect anchor(_anchor.mapTo(&_window, QPoint(0, 0)), _anchor.size());
        const int width = std::min(std::max(anchor.width(), minimumWidth), _window.width() - 32);
        // The inner max keeps the upper bound from falling below 16, since std::clamp needs its
        // bounds in order.
        const int left = std::clamp(anchor.left(), 16, std::max(16, _window.width() - 16 - width));
        const int top = anchor.bottom() + 8;
        const int room = _window.height() - top - 24;
        // The panel is as high as its suggestions, cut to the room left below the field. The floor
        // of 120 wins over both, even when the room is smaller.
        const int height = std::max(120, std::min(_view.sizeHint().height() + 2 * panelInset, room));
        const QRect panel(left, top, width, height);
        // Only what moved is painted again: the barrier is transparent, so repainting all of it
        // would repaint the whole window beneath, on every keystroke.
        if (panel != _panel->geometry()) {
            const QRect before = _panel->geometry();
            _panel->setGeometry(panel);
            update(before.united(panel).adjusted(-shadow, -shadow, shadow, shadow));
        }
        if (anchor != _maskedAnchor) {
            _maskedAnchor = anchor;
            // Mouse events outside a widget's mask go to whatever lies beneath, so cutting out the
            // field's rectangle is what keeps the field usable while the overlay covers the
            // window.
            setMask(QRegion(rect()).subtracted(QRegion(anchor)));
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &_window && event->type() == QEvent::Resize && isVisible()) {
            // The mask is cut from the overlay's own rectangle, so a new window size needs a new
            // mask even where the field has not moved. Forgetting the remembered rectangle makes
            // place() build one.
            _maskedAnchor = QRect();
            place();
        }
        return QWidget::eventFilter(watched, event);
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        // Presses in the strip between the panel's edge and the view are passed up to here as
        // well, and must not close anything.
        if (!_panel->geometry().contains(event->position().toPoint()))
            _onBarrier();
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF panel = QRectF(_panel->geometry());
        // A soft shadow: a few widening, fainter outlines under the panel.
        painter.setPen(Qt::NoPen);
        // The outlines overlap, so the shadow is darkest next to the panel: the value given to
        // atAlpha falls from 20 at i = 1 to 6 at i = 8, while the corner radius grows from 13 to
        // 20. The 3 added to top and bottom shifts the shadow down.
        for (int i = 1; i <= 8; ++i) {
            painter.setBrush(atAlpha(KitColors::black, 22 - 2 * i));
            painter.drawRoundedRect(panel.adjusted(-i, -i + 3, i, i + 3), panelRadius + i, panelRadius + i);
        }
        painter.setBrush(_fill);
        painter.setPen(QPen(atAlpha(KitColors::white, 18), 1));
        painter.drawRoundedRect(panel, panelRadius, panelRadius);
    }

private:
    QWidget& _window;
    QWidget& _anchor;
    QWidget* _panel;
    SuggestionsView& _view;
    QColor _fill;
    // The field's rectangle that the present mask leaves out, null until the first place().
    QRect _maskedAnchor;
    std::function<void()> _onBarrier;
};

LibrarySearch::LibrarySearch(AppContext& context, Flags flags, QWidget* parent)
    : QWidget(parent)
    , _context(context)
    , _flags(flags)
    , _field(new SearchField(context.theme, this))
    , _view(new SuggestionsView(context.theme, this))
{
    setObjectName(QStringLiteral("librarySearch"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    if (_flags.isDialog) {
        // The dialog's own head: its name and the view's cross, above the bar.
        auto* head = new QHBoxLayout;
        auto* title = new QLabel(QStringLiteral("F I N D   A   S C O R E"), this);
        title->setObjectName(QStringLiteral("findScoreTitle"));
        markAsHeading(title, QStringLiteral("Find a score"));
        title->setFont(textFont(14, QFont::Medium, 1));
        title->setStyleSheet(QStringLiteral("color: %1;").arg(context.theme.themeData().titleText.name()));
        auto* close = new IconButton(context.theme, Icons::close, QStringLiteral("Close search"), this);
        close->setObjectName(QStringLiteral("closeDialog"));
        close->setIconSize(20);
        // The cross goes through the view's own signal, so that both ways of closing run the same
        // handler below.
        connect(close, &QAbstractButton::clicked, _view, &SuggestionsView::closeRequested);
        head->addWidget(title);
        head->addStretch(1);
        head->addWidget(close);
        layout->addLayout(head);
        layout->addWidget(_field);
        _field->setMaximumWidth(QWIDGETSIZE_MAX);
        _view->setHeaderVisible(false);
        layout->addWidget(_view, 1);
    } else {
        layout->addWidget(_field);
        // The view is in no layout yet; without this it would show as a loose child over the
        // field.
        _view->hide();
        layout->addStretch(1);
    }

    connect(_field, &QLineEdit::textChanged, this, &LibrarySearch::_refresh);
    // textEdited comes only from the user's typing, textChanged from clear() as well. So
    // closeView() can empty the field and refresh the suggestions without opening the view again.
    connect(_field, &QLineEdit::textEdited, this, [this] { openView(); });
    connect(_field, &SearchField::pressed, this, &LibrarySearch::openView);
    connect(_view, &SuggestionsView::closeRequested, this, [this] {
        closeView();
        if (_flags.closeDialog)
            emit dialogCloseRequested();
    });
    connect(_view, &SuggestionsView::chosen, this, [this](const LibraryItem& item) {
        // The task waits for the score itself; nothing waits for the task.
        startDetached(_open(item), QStringLiteral("opening ") + item.id + QStringLiteral(" from the search"));
    });
    // Changes that come while the view is closed can be skipped, because openView() refreshes
    // before it shows anything.
    connect(&context.library, &LibraryProvider::changed, this, [this] {
        if (isViewOpen())
            _refresh();
    });
    _field->installEventFilter(this);
    _view->list()->installEventFilter(this);
    _refresh();
}

// The overlay is a child of the window, not of this widget, so it would outlive it and keep a
// reference to the field. The pointer is null if the view was never opened or the window has
// already deleted the overlay; deleting null does nothing.
LibrarySearch::~LibrarySearch()
{
    delete _overlay.data();
}

bool LibrarySearch::isViewOpen() const
{
    if (_flags.isDialog)
        return true;
    return _overlay && _overlay->isVisible();
}

// The order matters: place() takes the height from the view's size hint, so the suggestions must
// be set first, and _refresh() does not place an overlay that is still hidden. The view needs its
// own show() because the constructor hid it explicitly.
void LibrarySearch::openView()
{
    if (_flags.isDialog || isViewOpen())
        return;
    if (!_overlay) {
        // Built on first use, when this widget must already be in its final window. A click on the
        // barrier only hides the overlay and leaves the text, unlike closeView(), so opening it
        // again brings back the matches for that text.
        _overlay = new SearchOverlay(*window(), *_field, *_view, _context.theme.themeData(), [this] {
            if (_overlay)
                _overlay->hide();
        });
    }
    _refresh();
    _view->show();
    _overlay->place();
    _overlay->show();
    _overlay->raise();
}

void LibrarySearch::closeView()
{
    _field->clear();
    if (_overlay)
        _overlay->hide();
}

void LibrarySearch::_refresh()
{
    _view->setSuggestions(searchSuggestions(_context.library.library(), _field->text()));
    if (_overlay && _overlay->isVisible())
        _overlay->place();
}

// The item is taken by value so that it lives in the coroutine's frame; a reference to the
// signal's argument could be gone once the coroutine is suspended. This widget may be deleted
// during the wait, so no member is touched afterwards until the QPointer has been checked.
QCoro::Task<void> LibrarySearch::_open(LibraryItem item)
{
    QPointer<LibrarySearch> self(this);
    const OpenScoreHolders holders { _context.score, _context.library, _context.navigation };
    co_await openScoreFromLibrary(holders, std::move(item), OpenedFrom::search);
    if (!self)
        co_return;
    _finish();
}

void LibrarySearch::_finish()
{
    closeView();
    if (_flags.closeDialog)
        emit dialogCloseRequested();
}

// Returning true swallows the key, false lets the watched widget handle it as usual.
bool LibrarySearch::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (watched == _field) {
        switch (key->key()) {
        case Qt::Key_Down:
            openView();
            // In the dialog openView() does nothing and this only moves the focus. If there is no
            // match to focus, the key goes on to the field.
            return _view->focusFirstMatch();
        case Qt::Key_Tab:
            // While the view is open, Tab goes into its matches instead of past the view.
            return isViewOpen() && !_flags.isDialog && _view->focusFirstMatch();
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (isViewOpen() && _view->currentMatchRow() >= 0) {
                _view->chooseRow(_view->currentMatchRow());
                return true;
            }
            return false;
        case Qt::Key_Escape:
            if (!_flags.isDialog && isViewOpen()) {
                closeView();
                return true;
            }
            return false;
        default:
            return false;
        }
    }
    if (watched == _view->list()) {
        const QModelIndex current = _view->list()->currentIndex();
        // Having no current row, row 0 and row 1 all count as the top, from where Up returns to
        // the field.
        const bool atFirst = !current.isValid() || current.row() <= 1;
        if ((key->key() == Qt::Key_Up && atFirst) || key->key() == Qt::Key_Backtab) {
            _field->setFocus(Qt::BacktabFocusReason);
            return true;
        }
        if (key->key() == Qt::Key_Escape && !_flags.isDialog) {
            closeView();
            // Closing hides the list that had the focus, so the focus is put on the field
            // explicitly.
            _field->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quorvel
