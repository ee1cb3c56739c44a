#pragma once
// Which screen the frame shows and which navigation entry is highlighted. The two differ when
// a score is opened: the score screen is shown while the library entry stays highlighted.
#include <QList>
#include <QObject>
#include <QString>

namespace quorvel {

// One entry of the fixed screen list; its index is the screen number used everywhere.
struct NavigationScreen {
    QString label;   // letter-spaced, shown in navigation controls and the title bar
    QString name;    // the same in plain words ("Library"), for assistive technology
    char16_t icon;   // code point in the Material Icons font
};

class NavigationProvider final : public QObject {
    Q_OBJECT
public:
    // Screen numbers, in the order of screens().
    enum Index : int { library = 0, practice = 1, score = 2, help = 3, admin = 4 };

    explicit NavigationProvider(QObject* parent = nullptr);

    int currentIndex() const { return _currentIndex; }
    int selectedIndex() const { return _selectedIndex; }
    const QList<NavigationScreen>& screens() const { return _screens; }

    // Shows the screen and highlights its entry: used by the navigation entries, the tablet
    // tabs and the screen-switching shortcuts. An index outside the screen list is ignored.
    void setNavigationIndex(int index);
    // Shows the screen without moving the highlight.
    void setCurrentIndex(int index);
    // Highlights the library entry.
    void setSelectedIndex();
    // Shows the score screen with the library entry highlighted; used wherever a score is
    // opened.
    void setScoreScreen();

signals:
    void changed();

private:
    bool _isValid(int index) const;

    int _currentIndex = library;
    int _selectedIndex = library;
    QList<NavigationScreen> _screens;
};

} // namespace quorvel
