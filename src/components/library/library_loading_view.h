#pragma once
// What the library screen shows while the library is fetched: online (or before the first
// reachability report) "L O A D I N G  L I B R A R Y . . ." above a spinning ring; offline
// nothing at all, as the local copies are read at once.
#include <QWidget>

class QLabel;

namespace quorvel {

struct AppContext;
class ProgressRing;

class LibraryLoadingView final : public QWidget {
    Q_OBJECT
public:
    explicit LibraryLoadingView(AppContext& context, QWidget* parent = nullptr);

    // The loading text, or "" while offline.
    QString shownText() const;

private:
    void _update();

    AppContext& _context;
    QLabel* _text;
    ProgressRing* _ring;
};

} // namespace quorvel
