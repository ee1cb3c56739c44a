#pragma once
// One saved session in the list: its name (size 16) over the minute it was saved (size 12),
// which together load the session when pressed; then a chip naming its kind in the kind's
// colour, a green "Load Session" and a red "Delete Session" button.
#include "models/user_session.h"

#include <QWidget>

class QAbstractButton;
class QLabel;

namespace quorvel {

class IconButton;
class ThemeProvider;

// "MMM d, y HH:mm" with English month names, as the list shows a session's time.
QString sessionListTime(const QDateTime& timestamp);

class SessionListEntry final : public QWidget {
    Q_OBJECT
public:
    SessionListEntry(const ThemeProvider& theme, UserSession session, QWidget* parent = nullptr);

    const UserSession& session() const { return _session; }
    QAbstractButton* nameButton() const { return _name; }
    QLabel* chip() const { return _chip; }
    IconButton* loadButton() const { return _load; }
    IconButton* deleteButton() const { return _delete; }

signals:
    void loadRequested();
    void deleteRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    UserSession _session;
    QAbstractButton* _name;
    QLabel* _chip;
    IconButton* _load;
    IconButton* _delete;
    bool _hovered = false;
};

} // namespace quorvel
