#pragma once
// The switch that puts the accompaniment stems in place of the full mix: "Layers enabled" or
// "Layers disabled" for a section with stems, "Layers are not available" (faded, inert) for one
// without.
#include <QWidget>

namespace quorvel {

class AutoSwitch;
class PracticeContext;

class LayerToggleSwitch final : public QWidget {
    Q_OBJECT
public:
    explicit LayerToggleSwitch(PracticeContext& practice, QWidget* parent = nullptr);

    AutoSwitch* toggle() const { return _toggle; }
    // The opacity the whole control is drawn at.
    double opacity() const;

private:
    void _update();

    PracticeContext& _practice;
    AutoSwitch* _toggle;
};

} // namespace quorvel
