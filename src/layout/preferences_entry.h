#pragma once
// The navigation panel's entry that opens the preferences dialog (also Control+Comma): drawn as
// the screens' entries are, never highlighted, since it shows no screen.
#include <QAbstractButton>

namespace quorvel {

class PreferencesEntry final : public QAbstractButton {
    Q_OBJECT
public:
    explicit PreferencesEntry(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool _hovered = false;
};

} // namespace quorvel
