#pragma once
// Listening back, at the top of the takes panel: which take is heard and where it is (read from
// the engine once per frame while it plays), a stop button, the balance between the orchestra
// and the take, and, while two takes are compared, which is A and which B with the switch
// between them. The balance stays shown when nothing plays, so it can be set before listening.
#include <QWidget>

class QLabel;

namespace quorvel {

class FilledButton;
class IconButton;
class ProgressLine;
class Scheduler;
class TakesProvider;
class ThemeProvider;
class TickSlider;

class ListenBackCard final : public QWidget {
    Q_OBJECT
public:
    ListenBackCard(const ThemeProvider& theme, TakesProvider& takes, Scheduler& scheduler, QWidget* parent = nullptr);
    ~ListenBackCard() override;

    QString titleText() const;
    QString positionText() const;
    QString comparisonText() const;
    TickSlider* balanceSlider() const { return _balance; }
    IconButton* stopButton() const { return _stop; }
    FilledButton* switchButton() const { return _switch; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void _update();
    void _followPosition();

    const ThemeProvider& _theme;
    TakesProvider& _takes;
    Scheduler& _scheduler;
    quint64 _ticker = 0;
    QLabel* _title;
    QLabel* _position;
    IconButton* _stop;
    ProgressLine* _progress;
    TickSlider* _balance;
    QWidget* _comparison;
    QLabel* _pair;
    FilledButton* _switch;
};

} // namespace quorvel
