#pragma once
// One section row of the practice sidebar: its name (faded while it will be skipped) and its
// marks (skipped, looped, continues by itself) on its state colour, at full strength for the
// current section and at the colour overlay's opacity for the others. Pressing it plays (or,
// while stopped, selects) the section.
#include "components/kit_button.h"
#include "models/section.h"

class QVariantAnimation;

namespace quorvel {

class PerformanceSection final : public KitButton {
    Q_OBJECT
public:
    static constexpr int maximumRowHeight = 40;

    explicit PerformanceSection(QWidget* parent = nullptr);

    // The row's height for a window height, the number of movements of the playlist and the
    // number of sections of the current movement.
    static qreal rowHeight(int windowHeight, int movements, int sections);

    struct State {
        Section section;
        bool current = false;
        bool performanceMode = false;
        double overlayOpacity = 0.0;
        bool lowerCase = false;
        bool operator==(const State&) const = default;
    };
    void setState(const State& state);
    const State& state() const { return _state; }
    // The name as drawn and its opacity (target of its fade).
    QString shownName() const;
    double nameOpacity() const { return _nameTarget; }
    QColor background() const;
    QColor borderColor() const;
    // The marks drawn, left to right: "skipped", "looped", "continues".
    QStringList marks() const;
    QColor markColor(const QString& mark) const;

    QSize sizeHint() const override { return { 200, maximumRowHeight }; }
    QSize minimumSizeHint() const override { return { 60, 8 }; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void _describe();

    State _state;
    double _nameTarget = 1.0;
    double _nameOpacity = 1.0;
    QVariantAnimation* _nameFade;
};

} // namespace quorvel
