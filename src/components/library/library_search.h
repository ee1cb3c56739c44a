#pragma once
// The library search: the search bar and its view of grouped, highlighted suggestions over the
// library. On the library screen the view opens over the screen when the bar is clicked or
// typed into; in the find-score dialog (isDialog) the view sits under the bar and is open from
// the start. Choosing a suggestion opens its score and waits for it, then closes the view with
// its text cleared and, with closeDialog, asks the dialog to close; the view's cross does the
// same without opening anything. Only the typed text is kept here.
#include "models/library.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

namespace quorvel {

struct AppContext;
class SearchField;
class SearchOverlay;
class SuggestionsView;

class LibrarySearch final : public QWidget {
    Q_OBJECT
public:
    struct Flags {
        bool closeDialog = false;
        bool isDialog = false;
    };

    LibrarySearch(AppContext& context, Flags flags, QWidget* parent = nullptr);
    ~LibrarySearch() override;

    SearchField* field() const { return _field; }
    SuggestionsView* view() const { return _view; }
    bool isViewOpen() const;

    void openView();
    // Closes the view and clears the text (the dialog's view stays, emptied).
    void closeView();

signals:
    // With closeDialog: the enclosing dialog should close now.
    void dialogCloseRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _refresh();
    void _finish();
    QCoro::Task<void> _open(LibraryItem item);

    AppContext& _context;
    Flags _flags;
    SearchField* _field;
    SuggestionsView* _view;
    // The library screen's view floats over the window; absent in the dialog.
    QPointer<SearchOverlay> _overlay;
};

} // namespace quorvel
