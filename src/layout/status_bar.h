#pragma once
// The line along the bottom of the desktop layout: the program's version, the connection
// status and the current score, as white single-line items between thin separators.
#include <QWidget>

class QLabel;

namespace quorvel {

struct AppContext;

class StatusBar final : public QWidget {
    Q_OBJECT
public:
    static constexpr int height = 30;

    explicit StatusBar(AppContext& context, QWidget* parent = nullptr);

    // The texts of the items from left to right, as shown.
    QStringList itemTexts() const;

private:
    void _update();

    AppContext& _context;
    QLabel* _version;
    QLabel* _status;
    QLabel* _score;
};

} // namespace quorvel
