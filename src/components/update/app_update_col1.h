#pragma once
// The update panel's first column: what the version check and the installer download have come
// to, showing the first that applies: offline, checking, an update (its version, release notes,
// the download or cancel button, the progress, the outcome), up to date, or, when the check
// did not answer or the last request failed, that it cannot say so. Updated in place
// from the update holder and the connection holder.
#include <QStringList>
#include <QWidget>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace quorvel {

class AppConnection;
class AppUpdateService;
class OutlinedButton;
class ThemeProvider;

class AppUpdateCol1 final : public QWidget {
    Q_OBJECT
public:
    AppUpdateCol1(AppUpdateService& update, const AppConnection& connection, const ThemeProvider& theme,
                  QWidget* parent = nullptr);

    // The texts shown, top to bottom (the button's label among them), as a person reads them.
    QStringList texts() const;
    OutlinedButton* button() const { return _button; }
    QScrollArea* releaseNotes() const { return _notes; }

    void refresh();

signals:
    // The download the button started has landed at `path`.
    void downloaded(const QString& path);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The notes box is as tall as its wrapped lines at the panel's width, up to 400.
    void _fitNotes();
    void _onButton();
    void _setNotes(const QStringList& changes);

    AppUpdateService& _update;
    const AppConnection& _connection;
    QLabel* _offlineTitle;
    QLabel* _offlineHint;
    QLabel* _checking;
    QLabel* _available;
    QLabel* _version;
    QScrollArea* _notes;
    QWidget* _notesContent;
    QVBoxLayout* _notesLayout;
    QStringList _shownChanges;
    OutlinedButton* _button;
    QLabel* _progress;
    QLabel* _downloaded;
    QLabel* _instructions;
    QLabel* _aborted;
    QLabel* _upToDate;
    QLabel* _notChecked;
};

} // namespace quorvel
