// The kit's buttons: what every one of them does with the keyboard, the pointer and assistive
// technology, the icon button, the outlined standard and support buttons, the switch, and the
// links they open.
#include "support/recording_browser.h"

#include "components/filled_button.h"
#include "components/icon_button.h"
#include "components/practice/picture_button.h"
#include "components/score/choice_button.h"
#include "components/sessions/session_type_button.h"
#include "components/social_button.h"
#include "components/standart_button.h"
#include "components/toggle_switch.h"
#include "providers/theme_provider.h"
#include "theme/constants.h"
#include "theme/fonts.h"

#include <QAccessible>
#include <QEnterEvent>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// The button's text stays empty, so a screen reader has no text to fall back on and the name has
// to come from the tooltip. The accessible interface is fetched once and read again after the
// changes below, so it must answer with the current name and not one stored when it was made.
TEST(ButtonsTest, IconButtonIsNamedByItsTooltipAndNeverByItsGlyph)
{
    ThemeProvider theme;
    IconButton button(theme, Icons::refresh, QStringLiteral("Refresh Library"));
    EXPECT_TRUE(button.text().isEmpty());
    EXPECT_EQ(button.toolTip(), "Refresh Library");
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&button);
    ASSERT_TRUE(accessible);
    EXPECT_EQ(accessible->role(), QAccessible::Button);
    EXPECT_EQ(accessible->text(QAccessible::Name), "Refresh Library");

    // A label of its own outlives later tooltips.
    button.setAccessibleName(QStringLiteral("Refresh library"));
    // The button's own name is set before the tooltip changes. An update that copied each new
    // tooltip into the name would turn it into "Reload" here.
    button.setToolTipText(QStringLiteral("Reload"));
    EXPECT_EQ(accessible->text(QAccessible::Name), "Refresh library");
}

TEST(ButtonsTest, IconButtonPressesWithMouseSpaceAndEnter)
{
    ThemeProvider theme;
    IconButton button(theme, Icons::close, QStringLiteral("Close"));
    // No layout gives the button a size, so it takes its hint. mouseClick without a position aims
    // at the middle of that rectangle.
    button.resize(button.sizeHint());
    button.show();
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::keyClick(&button, Qt::Key_Space);
    QTest::keyClick(&button, Qt::Key_Return);
    // One click each from the mouse, Space and Return. keyClick sends both the press and the
    // release, and the kit's buttons click only on the release.
    EXPECT_EQ(clicked.count(), 3);
}

// Buttons of the kit of every shape, each made on its own.
struct KitButtonMaker {
    // Goes into the failure messages, the only way to tell which shape failed inside the loops.
    const char* name;
    // Each call builds a new button without a parent and hands it to the caller, so no focus,
    // hover or pressed state passes from one case to the next. The tests declare the theme before
    // the button, so it outlives it.
    std::function<std::unique_ptr<KitButton>(const ThemeProvider&)> make;
};

// A row added here is covered by the keyboard, focus and assistive technology tests alike. The
// first row is also used by its index, for the checkable kinds, so a new shape is better added
// further down.
const KitButtonMaker kitButtons[] = {
    { "icon", [](const ThemeProvider& theme) { return std::make_unique<IconButton>(theme, Icons::close, QStringLiteral("Close")); } },
    { "filled", [](const ThemeProvider&) { return std::make_unique<FilledButton>(QStringLiteral("Save"), greenColor); } },
    { "standard",
      [](const ThemeProvider& theme) {
          // The action is null, so this row also shows that a press still emits clicked when there
          // is nothing to run.
          return std::make_unique<StandartButton>(theme, QStringLiteral("OK"), Icons::checkCircle, greenColor, greenColor, nullptr);
      } },
    { "choice", [](const ThemeProvider& theme) { return std::make_unique<ChoiceButton>(theme, QStringLiteral("Allegro"), 14); } },
    { "picture", [](const ThemeProvider&) { return std::make_unique<PictureButton>(24); } },
};

// Enter presses a button of the kit as Space does: down while held, pressed as it is let go, once
// however long the key is held; with a modifier it is no press.
TEST(ButtonsTest, KitButtonsTakeEnterAsSpaceOncePerPress)
{
    ThemeProvider theme;
    struct Case {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // Auto-repeat presses sent between the first press and the release.
        int repeats;
        // Clicks expected after the release. Zero also means that the button must not go down at
        // all while the key is held.
        int presses;
    };
    // The keypad's Enter always comes with KeypadModifier, so a button that refused every modifier
    // would fail the second row. Shift and Control are the ones that must stop the press.
    const Case cases[] = {
        { "Enter", Qt::Key_Return, Qt::NoModifier, 0, 1 },
        { "Enter on the keypad", Qt::Key_Enter, Qt::KeypadModifier, 0, 1 },
        { "Space", Qt::Key_Space, Qt::NoModifier, 0, 1 },
        { "Enter held", Qt::Key_Return, Qt::NoModifier, 5, 1 },
        { "Shift+Enter", Qt::Key_Return, Qt::ShiftModifier, 0, 0 },
        { "Control+Enter", Qt::Key_Return, Qt::ControlModifier, 0, 0 },
    };
    for (const KitButtonMaker& maker : kitButtons) {
        for (const Case& c : cases) {
            std::unique_ptr<KitButton> button = maker.make(theme);
            button->resize(button->sizeHint());
            button->show();
            QSignalSpy clicked(button.get(), &QAbstractButton::clicked);
            QTest::keyPress(button.get(), c.key, c.modifiers);
            for (int i = 0; i < c.repeats; ++i) {
                // The last argument marks the event as an auto-repeat, which is what a held key
                // sends. "Enter held" is therefore one real press, five of these and one release,
                // and must end with a count of 1.
                QKeyEvent again(QEvent::KeyPress, c.key, c.modifiers, QString(), true);
                QCoreApplication::sendEvent(button.get(), &again);
            }
            EXPECT_EQ(button->isDown(), c.presses > 0) << maker.name << ", " << c.what;
            EXPECT_EQ(clicked.count(), 0) << maker.name << ", " << c.what << ": pressed before the key was let go";
            QTest::keyRelease(button.get(), c.key, c.modifiers);
            EXPECT_FALSE(button->isDown()) << maker.name << ", " << c.what;
            EXPECT_EQ(clicked.count(), c.presses) << maker.name << ", " << c.what;
        }
    }
}

// The focus ring is for the keyboard: a focus that came by Tab, Backtab or a shortcut shows it,
// one from a click or from elsewhere does not, and it goes with the focus. The pointer over a
// button is known until it leaves.
TEST(ButtonsTest, KitButtonsShowTheRingForTheKeyboardAndKnowThePointer)
{
    ThemeProvider theme;
    struct Case {
        Qt::FocusReason reason;
        bool ring;
    };
    const Case cases[] = {
        { Qt::TabFocusReason, true },      { Qt::BacktabFocusReason, true },       { Qt::ShortcutFocusReason, true },
        { Qt::MouseFocusReason, false },   { Qt::ActiveWindowFocusReason, false }, { Qt::OtherFocusReason, false },
        { Qt::PopupFocusReason, false },
    };
    for (const KitButtonMaker& maker : kitButtons) {
        QWidget window;
        auto* other = new QWidget(&window);
        other->setFocusPolicy(Qt::StrongFocus);
        std::unique_ptr<KitButton> owned = maker.make(theme);
        // The window takes the button over as its parent and deletes it. Left in the unique_ptr,
        // it would have two owners and be deleted twice.
        KitButton* button = owned.release();
        button->setParent(&window);
        button->setFocusPolicy(Qt::StrongFocus);
        window.show();
        window.activateWindow();
        // A widget has focus only while its window is active, so without this wait the hasFocus
        // check below could fail for reasons outside the button.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window)) << maker.name;
        for (const Case& c : cases) {
            // Focus has to leave the button before each case: setFocus on a widget that already
            // has it sends no focus event, and the new reason would never arrive.
            other->setFocus(Qt::OtherFocusReason);
            button->setFocus(c.reason);
            ASSERT_TRUE(button->hasFocus()) << maker.name << " " << c.reason;
            EXPECT_EQ(button->focusRingShown(), c.ring) << maker.name << " " << c.reason;
            // The focus leaves with the Tab reason on purpose. A button that looked only at the
            // reason, and not at whether focus came or went, would keep its ring here.
            other->setFocus(Qt::TabFocusReason);
            EXPECT_FALSE(button->focusRingShown()) << maker.name << " " << c.reason;
        }

        // The real pointer may happen to lie over the new window, so a Leave comes first to start
        // from a known state. The events are sent straight to the button and need no pointer
        // movement.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(button, &leave);
        EXPECT_FALSE(button->isHovered()) << maker.name;
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QCoreApplication::sendEvent(button, &enter);
        EXPECT_TRUE(button->isHovered()) << maker.name;
        QCoreApplication::sendEvent(button, &leave);
        EXPECT_FALSE(button->isHovered()) << maker.name;
    }
}

// Assistive technology presses a button of the kit as a click does.
TEST(ButtonsTest, KitButtonsArePressedByAssistiveTechnology)
{
    ThemeProvider theme;
    for (const KitButtonMaker& maker : kitButtons) {
        std::unique_ptr<KitButton> button = maker.make(theme);
        button->show();
        QSignalSpy clicked(button.get(), &QAbstractButton::clicked);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button.get());
        ASSERT_TRUE(accessible && accessible->actionInterface()) << maker.name;
        ASSERT_TRUE(accessible->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()))
            << maker.name;
        accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // No event loop runs between the action and this count, so a click put off to a timer
        // would still read 0.
        EXPECT_EQ(clicked.count(), 1) << maker.name << ": pressed at once, as a click presses it";
    }

    // A checkable one is the check box Qt would report, toggled at once; one of an exclusive
    // group a radio button.
    struct Kind {
        bool exclusive;
        QAccessible::Role role;
    };
    // A button that is not exclusive can be switched off again and reads as a check box; an
    // exclusive one reads as a radio button. It has no siblings here, so nothing else is unchecked
    // by the toggle.
    for (const Kind& kind : { Kind { false, QAccessible::CheckBox }, Kind { true, QAccessible::RadioButton } }) {
        std::unique_ptr<KitButton> button = kitButtons[0].make(theme);
        button->setCheckable(true);
        button->setAutoExclusive(kind.exclusive);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button.get());
        ASSERT_TRUE(accessible && accessible->actionInterface());
        EXPECT_EQ(accessible->role(), kind.role);
        accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        EXPECT_TRUE(button->isChecked());
        EXPECT_TRUE(accessible->state().checked);
    }
}

TEST(ButtonsTest, StandartButtonRunsItsActionAndKeepsItsMinimumSize)
{
    ThemeProvider theme;
    int runs = 0;
    // The action captures the counter by reference, so the counter is declared first and outlives
    // the button.
    StandartButton button(theme, QStringLiteral("OK"), Icons::checkCircle, greenColor, greenColor, [&] { ++runs; },
                          OutlinedButton::IconSide::end);
    // Lower bounds and not exact sizes, since the label's width depends on the font in use.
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
    // Read before the button is shown or laid out, so the width must come from the button itself.
    EXPECT_EQ(button.width(), 160);
    button.click();
    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(browser.opened.first(), QUrl(QStringLiteral("https://donate.example/quorvel")));

    browser.accepts = false;
    // The link is opened directly because a click returns no result to look at. The address
    // differs from the button's, which shows that the message is built from the address passed in.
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
        test::RecordingBrowser browser;
        const Result<void> result = launchUrl(browser, QString::fromLatin1(c.address));
        EXPECT_EQ(result.ok(), c.reachesBrowser) << c.address;
        // An error alone is not enough: a refused address must not have been handed to the browser
        // either.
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
    // The click lands two pixels from the right edge, so the switch must react at its far end too.
    // Space turned it on, this turns it off, and toggled has fired twice.
    QTest::mouseClick(&toggle, Qt::LeftButton, {}, QPoint(toggle.width() - 2, toggle.height() / 2));
    EXPECT_FALSE(toggle.isChecked());
    EXPECT_EQ(toggled.count(), 2);
    EXPECT_TRUE(accessible->state().checkable);
    // Ends any animation the two toggles started before the switch is destroyed.
    toggle.finishAnimation();
}

TEST(ButtonsTest, SwitchScalesAndFadesWithoutChangingItsBehaviour)
{
    ThemeProvider theme;
    ToggleSwitch toggle(theme, QString());
    // Taken before scaling, so the comparison holds whatever size the style gives.
    const QSize normal = toggle.sizeHint();
    toggle.setScale(1.5);
    EXPECT_GT(toggle.sizeHint().width(), normal.width());
    EXPECT_GT(toggle.sizeHint().height(), normal.height());
    // Opacity is capped at 1.0, so 1.7 reads back as 1.0, while 0.4 is within range and is kept as
    // given.
    toggle.setOpacity(1.7);
    EXPECT_EQ(toggle.opacity(), 1.0);
    toggle.setOpacity(0.4);
    EXPECT_EQ(toggle.opacity(), 0.4);
    // Clicked while enlarged and faint: opacity is only a matter of looks and must not disable the
    // switch.
    toggle.click();
    EXPECT_TRUE(toggle.isChecked());
}

} // namespace
} // namespace quorvel
