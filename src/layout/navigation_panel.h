#pragma once
// The side panel's navigation: the application's round icon in its band, then an entry for the
// library, the practice screen and help. The score and admin screens have no entry.
#include <QWidget>

namespace quorvel {

class NavigationProvider;
class NavigationItem;

class NavigationPanel final : public QWidget {
    Q_OBJECT
public:
    static constexpr int width = 240;

    NavigationPanel(NavigationProvider& navigation, QWidget* parent = nullptr);

    QList<NavigationItem*> items() const;
};

} // namespace quorvel
