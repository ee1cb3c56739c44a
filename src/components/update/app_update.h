#pragma once
// The update panel of the navigation panel (AppUpdate): the version check's outcome, the
// installer download with its button, progress and instructions, and the support links, in a
// column that scrolls when the window is too low for it. A finished download is announced in
// the window's message bar: "File downloaded to: " and the path.
#include "components/update/app_update_progress.h"

#include <QWidget>

class QScrollArea;

namespace quorvel {

class AppUpdate final : public QWidget {
    Q_OBJECT
public:
    explicit AppUpdate(const AppUpdateSources& sources, QWidget* parent = nullptr);

    AppUpdateProgress* progress() const { return _progress; }

private:
    void _announce(const QString& path);

    QScrollArea* _scroll;
    AppUpdateProgress* _progress;
};

} // namespace quorvel
