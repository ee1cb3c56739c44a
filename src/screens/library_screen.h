#pragma once
// The library screen, the first screen of the program: while the library is fetched, or when
// fetching it failed, it shows its loading view (which says why and offers Retry), then
// cross-fades in 200 ms to the library view (banner, search, composer grid, recent lists); an
// empty library shows why it is empty instead. Settings that cannot be used are said above it.
// It keeps nothing but what its widgets hold.
#include <QWidget>

namespace quorvel {

struct AppContext;
class CrossFade;
class LibraryEmptyState;
class LibraryLoadingView;
class LibraryView;
class SettingsNotice;
class WindowSizeFollower;

class LibraryScreen final : public QWidget {
    Q_OBJECT
public:
    static constexpr int fadeMs = 200;

    explicit LibraryScreen(AppContext& context, QWidget* parent = nullptr);

    LibraryView* libraryView() const { return _view; }
    LibraryLoadingView* loadingView() const { return _loading; }
    CrossFade* crossFade() const { return _fade; }
    LibraryEmptyState* emptyState() const { return _empty; }
    SettingsNotice* settingsNotice() const { return _notice; }
    bool isShowingLibrary() const;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void _update();
    void _fitToWindow();

    AppContext& _context;
    LibraryLoadingView* _loading;
    LibraryView* _view;
    CrossFade* _fade;
    LibraryEmptyState* _empty;
    SettingsNotice* _notice;
    WindowSizeFollower* _window;
};

} // namespace quorvel
