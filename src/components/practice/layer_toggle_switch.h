#pragma once
// The switch that puts the accompaniment stems in place of the full mix: "Layers enabled" or
// "Layers disabled" for a section with stems, "Layers are not available" (faded, inert) for one
// without.
#include <QWidget>

namespace quorvel {

class AutoSwitch;
class PracticePresenter;
class ThemeProvider;

class LayerToggleSwitch final : public QWidget {
    Q_OBJECT
public:
    LayerToggleSwitch(const ThemeProvider& theme, PracticePresenter& practice, QWidget* parent = nullptr);

    AutoSwitch* toggle() const { return _toggle; }
    // The opacity the whole control is drawn at.
    double opacity() const;

private:
    void _update();

    PracticePresenter& _practice;
    AutoSwitch* _toggle;
};

} // namespace quorvel
