#pragma once
// The one top-level window, prepared before anything else is built: its size limits, centred
// on the screen, shown and given the keyboard focus.
#include <QMainWindow>

namespace quorvel {

class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    static constexpr QSize initialWindowSize { 1440, 900 };
    static constexpr QSize minimumWindowSize { 800, 600 };
    static constexpr QSize maximumWindowSize { 2440, 1600 };

    explicit MainWindow(QWidget* parent = nullptr);

    // Centres the window on its screen, shows it and gives it the keyboard focus.
    void showCentredAndFocus();
};

} // namespace quorvel
