#pragma once
// The update panel's column: AppUpdateCol1 with what the check and the download have come to,
// and below it, while no update is offered, the support links (AppCurrentVersion).
#include <QWidget>

namespace quorvel {

class AppConnection;
class AppCurrentVersion;
class AppUpdateCol1;
class AppUpdateService;
class Browser;
class ThemeProvider;
struct Settings;

// What the update panel shows and what its links need.
struct AppUpdateSources {
    AppUpdateService& update;
    const AppConnection& connection;
    const ThemeProvider& theme;
    Browser& browser;
    const Settings& settings;
};

class AppUpdateProgress final : public QWidget {
    Q_OBJECT
public:
    explicit AppUpdateProgress(const AppUpdateSources& sources, QWidget* parent = nullptr);

    AppUpdateCol1* column() const { return _column; }
    AppCurrentVersion* currentVersion() const { return _currentVersion; }

private:
    void _refresh();

    AppUpdateService& _update;
    AppUpdateCol1* _column;
    AppCurrentVersion* _currentVersion;
};

} // namespace quorvel
