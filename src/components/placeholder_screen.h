#pragma once
// A screen that is not built yet: its letter-spaced name, centred on the page.
#include <QWidget>

class QLabel;

namespace quorvel {

class PlaceholderScreen : public QWidget {
    Q_OBJECT
public:
    explicit PlaceholderScreen(const QString& label, QWidget* parent = nullptr);

    QString label() const;

private:
    QLabel* _label;
};

} // namespace quorvel
