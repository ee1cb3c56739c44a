#pragma once
// One tempo of a section as a round chip with its number: on the highlight colour when it is
// the selected tempo (the number in bold), on the primary colour otherwise, ringed in the
// highlight colour when it is the section's default tempo, faint with a "forbidden" pointer
// when layers mode cannot play it. Its tooltip comes after half a second and stays two.
#include "components/focus_ring.h"

#include <QAbstractButton>

class QTimer;

namespace quorvel {

class ThemeProvider;

class TempoChip final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int tooltipDelayMs = 500;
    static constexpr int tooltipShownMs = 2000;

    struct Look {
        bool selected = false;
        bool isDefault = false;
        // Layers mode has no stems at this tempo: faint, and presses are not taken.
        bool forbidden = false;
        // Space around the number: 16, or 12 when the chips overlap.
        int padding = 16;
        // Room for the number: the widest of its row, so that every chip is the same size.
        int labelWidth = 0;

        bool operator==(const Look&) const = default;
    };

    TempoChip(const ThemeProvider& theme, int tempo, QWidget* parent = nullptr);

    int tempo() const { return _tempo; }
    const Look& look() const { return _look; }
    void setLook(const Look& look);
    int diameter() const;
    // The room the bold number takes.
    static int labelWidth(int tempo);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void _showTooltip();

    const ThemeProvider& _theme;
    int _tempo;
    Look _look;
    bool _hovered = false;
    QTimer* _tooltipTimer;
    FocusRing _focusRing;
};

} // namespace quorvel
