#pragma once
// The bar across the top of the desktop layout: the shown screen's letter-spaced name on the
// theme's primary colour.
#include <QWidget>

class QLabel;

namespace quorvel {

struct AppContext;

class TitleBar final : public QWidget {
    Q_OBJECT
public:
    static constexpr int height = 44;

    explicit TitleBar(AppContext& context, QWidget* parent = nullptr);

    QString title() const;

private:
    void _update();

    AppContext& _context;
    QLabel* _title;
};

} // namespace quorvel
