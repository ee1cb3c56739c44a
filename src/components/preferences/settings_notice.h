#pragma once
// Says in the window what in the settings cannot be used (a settings file, a documents folder, a
// service address), with the way to the preferences: a box with the problems, one a line, and
// "Open Preferences". Hidden while there is nothing to say.
#include <QWidget>

class QLabel;

namespace quorvel {

struct AppContext;

// The problems of the settings in effect, one a line, in the warning colour; empty and hidden
// when there are none.
class SettingsProblemsLabel final : public QWidget {
    Q_OBJECT
public:
    explicit SettingsProblemsLabel(AppContext& context, QWidget* parent = nullptr);
    QString text() const;
    void setTextAlignment(Qt::Alignment alignment);

private:
    void _update();

    AppContext& _context;
    QLabel* _label;
};

class SettingsNotice final : public QWidget {
    Q_OBJECT
public:
    explicit SettingsNotice(AppContext& context, QWidget* parent = nullptr);

    QString text() const { return _problems->text(); }
    QAbstractButton* preferencesButton() const { return _open; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void _update();

    AppContext& _context;
    SettingsProblemsLabel* _problems;
    QAbstractButton* _open;
};

} // namespace quorvel
