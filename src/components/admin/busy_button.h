#pragma once
// An outlined button that can show a small spinner instead of its icon and label while the
// work it started runs ("Update Score"). Its accessible name stays its label throughout.
#include "components/outlined_button.h"

namespace quorvel {

class ProgressRing;

class BusyButton final : public OutlinedButton {
    Q_OBJECT
public:
    BusyButton(const ThemeProvider& theme, const QString& label, char16_t icon, const QColor& iconColor,
               const QColor& borderColor, QWidget* parent = nullptr);

    void setBusy(bool busy);
    bool isBusy() const { return _busy; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    const ThemeProvider& _theme;
    QColor _border;
    ProgressRing* _ring;
    bool _busy = false;
};

} // namespace quorvel
