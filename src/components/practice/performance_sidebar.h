#pragma once
// The practice screen's side panel: the movements of the playlist (the current one filled), the
// sections of the current movement with their marks, and the switch that colours the section
// rows by whether they continue by themselves, with the overlay's opacity slider while it is on.
#include "components/practice/movement_buttons.h"

#include <QList>
#include <QWidget>

class QAbstractButton;
class QVBoxLayout;

namespace quorvel {

class TabChainWatch;

class AutoSwitch;
class OpacityProvider;
class PerformanceSection;
class PracticePresenter;
class ThemeProvider;
class TickSlider;

class PerformanceMovements final : public QWidget {
    Q_OBJECT
public:
    explicit PerformanceMovements(PracticePresenter& practice, QWidget* parent = nullptr);
    QList<QAbstractButton*> rows() const { return _movements.buttons(); }

private:
    QVBoxLayout* _layout;
    MovementButtons _movements;
};

class PerformanceSections final : public QWidget {
    Q_OBJECT
public:
    PerformanceSections(PracticePresenter& practice, OpacityProvider& opacity, QWidget* parent = nullptr);
    // The rows of the current movement's sections.
    QList<PerformanceSection*> rows() const { return _made.mid(0, _keys.size()); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void _update();

    PracticePresenter& _practice;
    OpacityProvider& _opacity;
    QWidget* _panel;
    QVBoxLayout* _rowsLayout;
    // Every row made so far: the first ones show the current movement's sections, the others
    // are hidden until a movement with more sections needs them.
    QList<PerformanceSection*> _made;
    QStringList _keys;
    QWidget* _watchedWindow = nullptr;
};

class OpacitySlider;

class SectionColorizer final : public QWidget {
    Q_OBJECT
public:
    SectionColorizer(const ThemeProvider& theme, PracticePresenter& practice, OpacityProvider& opacity, QWidget* parent = nullptr);
    AutoSwitch* toggle() const { return _toggle; }
    OpacitySlider* slider() const { return _slider; }

private:
    void _update();

    PracticePresenter& _practice;
    OpacitySlider* _slider;
    AutoSwitch* _toggle;
};

class OpacitySlider final : public QWidget {
    Q_OBJECT
public:
    static constexpr int sliderWidth = 240;

    OpacitySlider(const ThemeProvider& theme, PracticePresenter& practice, OpacityProvider& opacity, QWidget* parent = nullptr);
    TickSlider* slider() const { return _slider; }

private:
    void _update();

    PracticePresenter& _practice;
    OpacityProvider& _opacity;
    TickSlider* _slider;
};

class PerformanceSidebar final : public QWidget {
    Q_OBJECT
public:
    PerformanceSidebar(const ThemeProvider& theme, PracticePresenter& practice, OpacityProvider& opacity,
                       QWidget* parent = nullptr);

    PerformanceMovements* movements() const { return _movements; }
    PerformanceSections* sections() const { return _sections; }
    SectionColorizer* colorizer() const { return _colorizer; }

private:
    void _update();

    PracticePresenter& _practice;
    PerformanceMovements* _movements;
    PerformanceSections* _sections;
    SectionColorizer* _colorizer;
    TabChainWatch* _tabChain = nullptr;
};

} // namespace quorvel
