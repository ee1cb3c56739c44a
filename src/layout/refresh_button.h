#pragma once
// The library screen's floating "Refresh Library" button: a white refresh arrow on the accent,
// replaced by a small white spinning ring while the library loads; pressing it fetches the
// library again.
#include <QWidget>

namespace quorvel {

struct AppContext;
class IconButton;
class ProgressRing;

class RefreshButton final : public QWidget {
    Q_OBJECT
public:
    static constexpr int diameter = 56;

    explicit RefreshButton(AppContext& context, QWidget* parent = nullptr);

    IconButton* button() const { return _button; }
    bool isShowingProgress() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void _update();

    AppContext& _context;
    IconButton* _button;
    ProgressRing* _ring;
};

} // namespace quorvel
