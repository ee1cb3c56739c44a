#pragma once
// The practice screen. With an empty playlist (and no session loading) it shows the session
// panel; while a playlist starts, the loading view with its Cancel; then the player: the wide
// body, or the narrow one when the screen is narrower than 900 pixels. The loading view and the
// player cross-fade over 300 ms. After each change it opens the layers error dialog when layers
// could not be switched on for the movement's tempos. Its keys go to the practice presenter
// through the key router (practice_key_router.h says which and when).
#include "components/practice/layers_error.h"

#include <QPointer>
#include <QWidget>

class QScrollArea;

namespace quorvel {

struct AppContext;
class CrossFade;
class MainArea;
class PlaylistIsEmpty;
class PracticeKeyRouter;
class TabChainWatch;
class PracticeLoadingView;
class PracticePresenter;
class TabletBody;
class TakesPanel;

class PerformanceScreen final : public QWidget {
    Q_OBJECT
public:
    static constexpr int fadeMs = 300;
    static constexpr int narrowWidth = 900;

    explicit PerformanceScreen(AppContext& context, QWidget* parent = nullptr);
    ~PerformanceScreen() override;

    enum class Body { empty, loadingFiles, sessionLoading, wide, narrow };
    Body body() const;

    PracticePresenter& practice() const { return _practice; }
    PracticeKeyRouter& keyRouter() const { return *_router; }
    PlaylistIsEmpty* emptyPanel() const { return _empty; }
    PracticeLoadingView* loadingView() const { return _loading; }
    MainArea* mainArea() const { return _main; }
    TabletBody* tabletBody() const { return _tablet; }
    CrossFade* crossFade() const { return _fade; }
    // The takes of the current section, over the right side of either body; none without a
    // recorder.
    TakesPanel* takesPanel() const { return _takes; }
    void setTakesShown(bool shown);
    bool isTakesShown() const;
    // The layers error dialog while it is open.
    LayersErrorDialog* layersErrorDialog() const { return _layersDialog.data(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _update();
    void _chooseWidth();
    void _orderTabStops();
    void _checkLayersError();
    void _showLayersErrorDialog();
    void _openFindScore();
    void _placeTakes();

    AppContext& _context;
    PracticePresenter& _practice;
    PlaylistIsEmpty* _empty;
    PracticeLoadingView* _loading;
    QWidget* _player;
    MainArea* _main;
    QScrollArea* _mainScroll;
    QScrollArea* _tabletScroll;
    TabletBody* _tablet;
    CrossFade* _fade;
    PracticeKeyRouter* _router;
    TabChainWatch* _tabChain;
    TakesPanel* _takes = nullptr;
    QPointer<LayersErrorDialog> _layersDialog;
    // An error closed without "OK" is not shown again until the engine raises one anew.
    bool _errorDismissed = false;
    bool _checkPending = false;
};

} // namespace quorvel
