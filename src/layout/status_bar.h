#pragma once
// The line along the bottom of the desktop layout, 30 high on the surface colour: the
// program's version and the connection status (230 wide, 18 from the left edge), the current
// score, on the score screen the current section, and on the practice screen the playing
// section's tempo and the engine's message, volume and layers. Items are white single lines
// that fade out when too long, between thin separators.
#include <QList>
#include <QWidget>

class QHBoxLayout;

namespace quorvel {

struct AppContext;
class FadingLabel;

class StatusBar final : public QWidget {
    Q_OBJECT
public:
    static constexpr int height = 30;

    explicit StatusBar(AppContext& context, QWidget* parent = nullptr);

    // The texts of the items from left to right, as shown.
    QStringList itemTexts() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void _update();
    void _setItems(const QStringList& texts);

    AppContext& _context;
    FadingLabel* _version;
    FadingLabel* _status;
    QHBoxLayout* _items;
    QList<FadingLabel*> _labels;
    QList<QWidget*> _separators;
};

} // namespace quorvel
