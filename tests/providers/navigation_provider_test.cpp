/*
 * Checks that a screen index and a highlighted index start together at 0 and then move together or
 * apart, depending on the operation. Full navigation sets both, while the narrower setters touch
 * one and leave the other. Each table case uses a new provider, so no position leaks into the
 * next.
 */
#include "providers/navigation_provider.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(NavigationProviderTest, StartsOnTheLibraryWithFiveScreens)
{
    NavigationProvider navigation;
    EXPECT_EQ(navigation.currentIndex(), 0);
    EXPECT_EQ(navigation.selectedIndex(), 0);
    QStringList labels;
    for (const NavigationScreen& screen : navigation.screens())
        labels << screen.label;
    EXPECT_EQ(labels, QStringList({ QStringLiteral("L I B R A R Y"), QStringLiteral("P R A C T I C E"),
                                    QStringLiteral("S C O R E"), QStringLiteral("H E L P"), QStringLiteral("A D M I N") }));
}

TEST(NavigationProviderTest, OperationsMoveScreenAndHighlight)
{
    struct Case {
        const char* name;
        int startIndex;                     // set with setNavigationIndex first
        std::function<void(NavigationProvider&)> operation;
        int current;
        int selected;
    };
    // From start index 1, setting only the current index to 4 gives 4 and 1. The score screen is
    // index 2 but highlights 0, wherever it was opened from. With five screens the valid range is
    // 0 to 4, so 5 and -1 change nothing.
    const Case cases[] = {
        { "navigate", 0, [](auto& n) { n.setNavigationIndex(3); }, 3, 3 },
        { "current only", 1, [](auto& n) { n.setCurrentIndex(4); }, 4, 1 },
        { "highlight library", 3, [](auto& n) { n.setSelectedIndex(); }, 3, 0 },
        { "score screen from practice", 1, [](auto& n) { n.setScoreScreen(); }, 2, 0 },
        { "score screen from help", 3, [](auto& n) { n.setScoreScreen(); }, 2, 0 },
        { "index past the end is ignored", 1, [](auto& n) { n.setNavigationIndex(5); }, 1, 1 },
        { "negative index is ignored", 3, [](auto& n) { n.setCurrentIndex(-1); }, 3, 3 },
    };
    for (const Case& c : cases) {
        NavigationProvider navigation;
        navigation.setNavigationIndex(c.startIndex);
        c.operation(navigation);
        EXPECT_EQ(navigation.currentIndex(), c.current) << c.name;
        EXPECT_EQ(navigation.selectedIndex(), c.selected) << c.name;
    }
}

TEST(NavigationProviderTest, EveryOperationNotifies)
{
    NavigationProvider navigation;
    QSignalSpy changed(&navigation, &NavigationProvider::changed);
    navigation.setNavigationIndex(1);
    // The current index is already 1 here, yet the call still counts as a notification.
    navigation.setCurrentIndex(1);
    navigation.setSelectedIndex();
    EXPECT_EQ(changed.size(), 3);
    navigation.setScoreScreen();
    // A lower bound, because setting the score screen may signal more than once.
    EXPECT_GE(changed.size(), 4);
}

} // namespace
} // namespace quorvel
