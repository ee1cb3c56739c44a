/*
 * Keeps two indexes into one fixed list of screens, the one shown and the one highlighted, and
 * emits changed() when either is set. The setters that take an index share one range check; a
 * refused index leaves both values alone and emits nothing.
 */
#include "providers/navigation_provider.h"

#include <QLoggingCategory>

namespace quorvel {

Q_LOGGING_CATEGORY(lcNavigation, "quorvel.navigation")

NavigationProvider::NavigationProvider(QObject* parent)
    : QObject(parent)
    , _screens {
        { QStringLiteral("L I B R A R Y"), QStringLiteral("Library"), u'\ue02f' },    // library_books
        { QStringLiteral("P R A C T I C E"), QStringLiteral("Practice"), u'\ue521' }, // piano
        { QStringLiteral("S C O R E"), QStringLiteral("Score"), u'\ue865' },          // book
        { QStringLiteral("H E L P"), QStringLiteral("Help"), u'\ue887' },             // help
        { QStringLiteral("A D M I N"), QStringLiteral("Admin"), u'\ue8b8' },          // settings
    }
{
}

bool NavigationProvider::_isValid(int index) const
{
    // A stray index would make the frame show nothing at all, so it is refused here rather
    // than in every layout.
    if (index >= 0 && index < _screens.size())
        return true;
    qCWarning(lcNavigation) << "screen index" << index << "ignored";
    return false;
}

void NavigationProvider::setNavigationIndex(int index)
{
    if (!_isValid(index))
        return;
    // Both are written before the single signal, so a listener sees them agree.
    _currentIndex = index;
    _selectedIndex = index;
    emit changed();
}

void NavigationProvider::setCurrentIndex(int index)
{
    if (!_isValid(index))
        return;
    _currentIndex = index;
    emit changed();
}

void NavigationProvider::setSelectedIndex()
{
    _selectedIndex = library;
    emit changed();
}

void NavigationProvider::setScoreScreen()
{
    // Emits changed() twice: at the first, the score screen is already current but the highlight
    // has not moved yet.
    setCurrentIndex(score);
    setSelectedIndex();
}

} // namespace quorvel
