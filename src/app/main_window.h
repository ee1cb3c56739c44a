#pragma once
// The one top-level window, prepared before anything else is built: its size limits, placed
// where the person left it (or centred) within the screen's work area, shown and given the
// keyboard focus. Closing it (the window manager's close, or Ctrl+Q) may first ask a question
// the frame supplies; once the close goes through, `closing` tells where the window was.
#include "app/window_placement.h"

#include <QMainWindow>

#include <functional>
#include <optional>

namespace quorvel {

class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    static constexpr QSize initialWindowSize { 1440, 900 };
    static constexpr QSize minimumWindowSize { 800, 600 };
    static constexpr QSize maximumWindowSize { 2440, 1600 };

    explicit MainWindow(QWidget* parent = nullptr);

    // Places the window as `saved` says (centred at the initial size without it) within the
    // work area of the screen it lies on, shows it and gives it the keyboard focus.
    void showPlaced(const std::optional<WindowPlacement>& saved = std::nullopt);
    // Where the window is now, as showPlaced() takes it back.
    WindowPlacement placement() const;

    // Asked as the window is to close: it may ask the person first and return true, then call
    // the function it was given to close after all (or never, to stay open).
    using CloseQuestion = std::function<bool(std::function<void()> closeAfterAll)>;
    void setCloseQuestion(CloseQuestion question) { _closeQuestion = std::move(question); }

signals:
    void closing(const WindowPlacement& placement);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void _fitFrame();

    CloseQuestion _closeQuestion;
    bool _closeAnswered = false;
    // The frame has been fitted into the work area since the window manager drew it.
    bool _frameFitted = false;
    QMargins _assumedFrame;
    QSize _placedSize;
};

} // namespace quorvel
