#pragma once
// What the library screen shows while it has no library to show. While the library is fetched:
// online (or before the first reachability report) "L O A D I N G  L I B R A R Y . . ." above a
// spinning ring and a "Cancel" button; offline nothing at all, as the local copies are read at
// once. When the fetch failed or was cancelled: why, in words, with "Retry" and "Show downloaded
// scores" (the copies cached on this computer).
#include <QWidget>

class QLabel;

namespace quorvel {

struct AppContext;
class OutlinedButton;
class ProgressRing;

class LibraryLoadingView final : public QWidget {
    Q_OBJECT
public:
    explicit LibraryLoadingView(AppContext& context, QWidget* parent = nullptr);

    // The loading text, or "" while offline or after a failure.
    QString shownText() const;
    // The failure shown, or "" while there is none.
    QString shownError() const;
    OutlinedButton* cancelButton() const { return _cancel; }
    OutlinedButton* retryButton() const { return _retry; }
    OutlinedButton* localButton() const { return _local; }

private:
    void _update();

    AppContext& _context;
    QLabel* _text;
    ProgressRing* _ring;
    OutlinedButton* _cancel;
    QLabel* _error;
    OutlinedButton* _retry;
    OutlinedButton* _local;
};

} // namespace quorvel
