/*
 * Checks how the opacity is derived from stored preferences and when it is written back.
 * Construction reads the store, setting changes both memory and store, and resetting changes
 * memory alone, so a later read brings the stored value back.
 */
#include "providers/opacity_provider.h"

#include "support/wait.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

class OpacityProviderTest : public ::testing::Test {
protected:
    // Declared before the store, whose path is built from it; members are initialised in
    // declaration order.
    QTemporaryDir dir;
    PreferenceStore preferences { dir.filePath(QStringLiteral("preferences.ini")) };
};

TEST_F(OpacityProviderTest, CreationLoadsTheOpacityFromThePreferences)
{
    struct Case {
        const char* name;
        std::optional<bool> colorized;
        std::optional<double> stored;
        double expected;
    };
    // The colouring flag decides first: absent or false gives 0.0 even with 0.6 stored. When it is
    // on, a missing opacity becomes 0.25, a stored 0.0 is kept as a real value, and 3.0 is limited
    // to 1.0.
    const Case cases[] = {
        { "nothing stored", std::nullopt, std::nullopt, 0.0 },
        { "colouring absent, opacity stored", std::nullopt, 0.6, 0.0 },
        { "colouring off, opacity stored", false, 0.6, 0.0 },
        { "colouring on, nothing stored", true, std::nullopt, 0.25 },
        { "colouring on, opacity stored", true, 0.6, 0.6 },
        { "colouring on, zero stored", true, 0.0, 0.0 },
        { "colouring on, out of range", true, 3.0, 1.0 },
    };
    for (const Case& c : cases) {
        // The store is shared by all cases, so both keys are cleared to make "absent" really
        // absent.
        preferences.remove(PreferenceKeys::sectionsColorized);
        preferences.remove(PreferenceKeys::opacity);
        if (c.colorized)
            preferences.setBool(PreferenceKeys::sectionsColorized, *c.colorized);
        if (c.stored)
            preferences.setReal(PreferenceKeys::opacity, *c.stored);
        OpacityProvider opacity(preferences);
        EXPECT_DOUBLE_EQ(opacity.opacity(), c.expected) << c.name;
    }
}

TEST_F(OpacityProviderTest, SetStoresAndResetDoesNot)
{
    preferences.setBool(PreferenceKeys::sectionsColorized, true);
    OpacityProvider opacity(preferences);
    QSignalSpy changed(&opacity, &OpacityProvider::changed);

    test::wait(opacity.setOpacity(0.8));
    EXPECT_DOUBLE_EQ(opacity.opacity(), 0.8);
    EXPECT_EQ(preferences.getReal(PreferenceKeys::opacity), 0.8);
    EXPECT_EQ(preferences.getBool(PreferenceKeys::opacitySet), true);

    opacity.resetOpacity();
    EXPECT_DOUBLE_EQ(opacity.opacity(), 0.0);
    EXPECT_EQ(preferences.getReal(PreferenceKeys::opacity), 0.8) << "reset leaves the stored value";

    test::wait(opacity.getOpacity());
    EXPECT_DOUBLE_EQ(opacity.opacity(), 0.8) << "reading again restores the stored value";
    // One signal each for the set, the reset and the repeated read.
    EXPECT_EQ(changed.size(), 3);
}

} // namespace
} // namespace quorvel
