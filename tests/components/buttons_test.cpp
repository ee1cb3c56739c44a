// The kit's buttons: the icon button, the outlined standard and support buttons, the switch,
// and the links they open.
#include "support/recording_browser.h"

#include "components/icon_button.h"
#include "components/social_button.h"
#include "components/standart_button.h"
#include "components/toggle_switch.h"
#include "providers/theme_provider.h"
#include "theme/constants.h"
#include "theme/fonts.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(ButtonsTest, IconButtonIsNamedByItsTooltipAndNeverByItsGlyph)
{
    ThemeProvider theme;
    IconButton button(theme, Icons::refresh, QStringLiteral("Refresh Library"));
    // The button has no text to take a name from, so the accessible name below has to come from
    // the tooltip.
    EXPECT_TRUE(button.text().isEmpty());
    EXPECT_EQ(button.toolTip(), "Refresh Library");
    // Qt keeps ownership of the interface. The test holds on to the pointer and asks it again
    // after the name changes, so the name must be looked up at each call.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&button);
    ASSERT_TRUE(accessible);
    EXPECT_EQ(accessible->role(), QAccessible::Button);
    EXPECT_EQ(accessible->text(QAccessible::Name), "Refresh Library");

    // A label of its own outlives later tooltips.
    button.setAccessibleName(QStringLiteral("Refresh library"));
    button.setToolTipText(QStringLiteral("Reload"));
    EXPECT_EQ(accessible->text(QAccessible::Name), "Refresh library");
}

TEST(ButtonsTest, IconButtonPressesWithMouseSpaceAndEnter)
{
    ThemeProvider theme;
    IconButton button(theme, Icons::close, QStringLiteral("Close"));
    // No layout sizes the button here, and the mouse click lands on its centre, so it is given its
    // own size first.
    button.resize(button.sizeHint());
    button.show();
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::keyClick(&button, Qt::Key_Space);
    QTest::keyClick(&button, Qt::Key_Return);
    // Waiting is needed only if a click is delivered late. The wait returns at the next click,
    // whatever the total, so the exact count is checked again afterwards to catch a missing or
    // extra one.
    ASSERT_TRUE(clicked.count() == 3 || clicked.wait(1000));
    EXPECT_EQ(clicked.count(), 3);
}

TEST(ButtonsTest, StandartButtonRunsItsActionAndKeepsItsMinimumSize)
{
    ThemeProvider theme;
    int runs = 0;
    // The action holds a reference to runs, which therefore has to be declared before the button
    // and outlive it.
    StandartButton button(theme, QStringLiteral("OK"), Icons::checkCircle, greenColor, greenColor, [&] { ++runs; },
                          OutlinedButton::IconSide::end);
    // A label as short as "OK" needs far less room, so these bounds test the minimum and not the
    // text's width.
    EXPECT_GE(button.sizeHint().width(), 180);
    EXPECT_GE(button.sizeHint().height(), 40);
    EXPECT_EQ(button.text(), "OK");
    button.click();
    EXPECT_EQ(runs, 1);
}

TEST(ButtonsTest, SocialButtonOpensItsAddressAndLogsAFailure)
{
    ThemeProvider theme;
    test::RecordingBrowser browser;
    SocialButton button(theme, browser, QStringLiteral("Support Quorvel"), Icons::payment, accentColor, accentColor,
                        QStringLiteral("https://donate.example/quorvel"));
    EXPECT_EQ(button.width(), 160);
    button.click();
    // Stops the test when nothing was opened, because first() must not be called on an empty list.
    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(browser.opened.first(), QUrl(QStringLiteral("https://donate.example/quorvel")));

    // With the browser refusing, launchUrl is called directly so that its result can be read: the
    // failure comes back as an error naming the address, not as an exception.
    browser.accepts = false;
    const Result<void> refused = launchUrl(browser, QStringLiteral("https://chat.example/bugs"));
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), "Could not launch https://chat.example/bugs");
}

TEST(ButtonsTest, LinksOnlyEverOpenWebOrMailAddresses)
{
    struct Case {
        const char* address;
        bool reachesBrowser;
    };
    // The refused rows include local files, given both as a URL and as a bare path, and a script.
    // The last row has a permitted scheme but no host, so the scheme alone does not let an address
    // through.
    const Case cases[] = {
        { "https://example.com/score.pdf", true },
        { "http://127.0.0.1:8080/score.pdf", true },
        { "mailto:maker@example.com", true },
        { "file:///etc/passwd", false },
        { "/Applications/Calculator.app", false },
        { "javascript:alert(1)", false },
        { "", false },
        { "https://", false },
    };
    for (const Case& c : cases) {
        // A new browser for each address, so that the count below belongs to this case only.
        test::RecordingBrowser browser;
        const Result<void> result = launchUrl(browser, QString::fromLatin1(c.address));
        EXPECT_EQ(result.ok(), c.reachesBrowser) << c.address;
        // The result alone would not prove that a refused address stayed away from the browser, so
        // the recorded calls are counted as well.
        EXPECT_EQ(browser.opened.size(), c.reachesBrowser ? 1 : 0) << c.address;
        if (!c.reachesBrowser) {
            EXPECT_EQ(result.error(), QStringLiteral("Could not launch ") + QString::fromLatin1(c.address));
        }
    }
}

TEST(ButtonsTest, SwitchIsACheckBoxNamedByItsLabel)
{
    ThemeProvider theme;
    ToggleSwitch toggle(theme, QStringLiteral("Performance mode"));
    toggle.show();
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&toggle);
    ASSERT_TRUE(accessible);
    EXPECT_EQ(accessible->role(), QAccessible::CheckBox);
    EXPECT_EQ(accessible->text(QAccessible::Name), "Performance mode");

    QSignalSpy toggled(&toggle, &QCheckBox::toggled);
    QTest::keyClick(&toggle, Qt::Key_Space);
    EXPECT_TRUE(toggle.isChecked());
    // The click lands two pixels from the right edge at half height, so that end of the widget has
    // to react to the mouse too.
    QTest::mouseClick(&toggle, Qt::LeftButton, {}, QPoint(toggle.width() - 2, toggle.height() / 2));
    EXPECT_FALSE(toggle.isChecked());
    // One signal for the key and one for the mouse: neither may toggle twice or go unreported.
    EXPECT_EQ(toggled.count(), 2);
    EXPECT_TRUE(accessible->state().checkable);
    toggle.finishAnimation();
}

TEST(ButtonsTest, SwitchScalesAndFadesWithoutChangingItsBehaviour)
{
    ThemeProvider theme;
    ToggleSwitch toggle(theme, QString());
    // Taken before scaling, as the reference that both dimensions must exceed at 1.5.
    const QSize normal = toggle.sizeHint();
    toggle.setScale(1.5);
    EXPECT_GT(toggle.sizeHint().width(), normal.width());
    EXPECT_GT(toggle.sizeHint().height(), normal.height());
    // Values above 1 are clamped, so 1.7 reads back as 1.0, while 0.4 lies within the range and is
    // kept as given.
    toggle.setOpacity(1.7);
    EXPECT_EQ(toggle.opacity(), 1.0);
    toggle.setOpacity(0.4);
    EXPECT_EQ(toggle.opacity(), 0.4);
    // The switch is still scaled to 1.5 and at opacity 0.4 here, and a click must turn it on all
    // the same.
    toggle.click();
    EXPECT_TRUE(toggle.isChecked());
}

} // namespace
} // namespace quorvel
