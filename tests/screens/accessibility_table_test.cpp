// Roles and names over every screen and dialog, as a screen reader meets them: no focus stop
// without a name, no focus stop that cannot be seen, no name spelled out letter by letter ("L I
// B R A R Y"), and the roles that say what a control is (page tabs, headings, a radio pair). A
// table of screens; a check a screen is known to fail today is marked so in its row and reported
// without failing, and reported again once it passes, so that the mark can go.
#include "support/practice_fixture.h"

#include "components/question_dialog.h"
#include "components/sessions/session_dialogs.h"
#include "components/library/find_score_dialog.h"
#include "components/preferences/pedals_page.h"
#include "components/preferences/preferences_dialog.h"
#include "screens/help_screen.h"
#include "screens/score_screen.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QRegularExpression>

#include <iostream>
#include <set>

namespace quorvel::test {
namespace {

// One test walks a table of rows, each with a function that brings up a screen or dialog and
// returns the window to examine. Four checks then run on that window, each giving a list of
// problem descriptions, where an empty list means a pass. Two of them follow the focus chain, one
// walks the accessible tree, and one looks up the widgets the row expects. The rows share one
// application and one dialog pointer, so they depend on their order: later rows use the score and
// session that earlier ones opened, and close the dialogs they left.
enum class Check { namedFocusStops, visibleFocusStops, plainNames, roles };

const char* checkName(Check check)
{
    switch (check) {
    case Check::namedFocusStops:
        return "every focus stop has a name";
    case Check::visibleFocusStops:
        return "every focus stop can be seen";
    case Check::plainNames:
        return "no name is spelled out letter by letter";
    case Check::roles:
        return "controls have the roles that say what they are";
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler that
    // warns about unhandled enumerators points here when a check is added.
    return "";
}

// A widget of the screen (by object name, or else by its accessible name) and what assistive
// technology should be told of it.
struct ExpectedRole {
    // When empty, the widget is looked up by accessible name instead, so name must then be set:
    // two empty strings would match any visible widget that has no name.
    QString objectName;
    QAccessible::Role role;
    QString name; // empty: any name
};

// Rows are tried in table order, once for each window size, so show must also work when the
// application is still as the previous row, or the previous size, left it.
struct Row {
    const char* screen;
    // Shows the screen (or opens the dialog) and gives the window to look at.
    std::function<QWidget*()> show;
    // Read only by the roles check; an empty list passes it without looking at anything.
    std::vector<ExpectedRole> roles;
    // Checks the screen fails today; they are fixed with the part they belong to.
    std::set<Check> known;
};

// Identifies a widget in a failure message. A stop reported for having no accessible name can't be
// told by that name, so the class, object name and tooltip stand in for it.
QString describe(const QWidget* widget)
{
    QString text = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        text += QLatin1Char(' ') + widget->objectName();
    if (!widget->toolTip().isEmpty())
        text += QStringLiteral(" (tooltip \"%1\")").arg(widget->toolTip());
    return text;
}

// Asks the accessibility interface, not the widget's accessibleName property, so a name Qt derives
// itself, such as a button's text, counts too. A widget without an interface gives an empty string
// and so counts as unnamed.
QString accessibleName(QWidget* widget)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

// The widgets Tab stops at in the window, in order.
QList<QWidget*> focusStops(QWidget* window)
{
    QList<QWidget*> stops;
    QWidget* widget = window;
    // The focus chain is a ring that normally leads back to the window, which ends the walk. The
    // bound keeps a chain that never returns there from hanging the test.
    for (int guard = 0; guard < 5000; ++guard) {
        widget = widget->nextInFocusChain();
        if (!widget || widget == window)
            break;
        // A widget with a focus proxy hands its focus on, so it is no stop of its own. Disabled
        // widgets, hidden ones and those that take focus only by click are left out as well.
        if (widget->window() == window && (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled()
            && widget->isVisibleTo(window) && !widget->focusProxy())
            stops << widget;
    }
    return stops;
}

// A focus stop no one can see: no size, or cut away by what holds it (a scrolling area's view
// does not count: it scrolls to the stop the focus comes to).
bool cannotBeSeen(QWidget* widget)
{
    if (widget->width() <= 0 || widget->height() <= 0)
        return true;
    const QAccessible::State state = QAccessible::queryAccessibleInterface(widget)->state();
    if (state.invisible || state.offscreen)
        return true;
    QRect shown = widget->rect();
    QPoint offset;
    // Climbs from the widget to its window, cutting the visible part down by each parent. A stop
    // that is only partly cut passes; it fails once nothing of it is left.
    for (QWidget* inner = widget; inner->parentWidget() && !inner->isWindow(); inner = inner->parentWidget()) {
        QWidget* holder = inner->parentWidget();
        // Tested before this parent clips anything, so a stop scrolled out of view passes. Parents
        // further out are not looked at either.
        if (qobject_cast<QAbstractScrollArea*>(holder->parentWidget()) && holder->objectName() == QLatin1String("qt_scrollarea_viewport"))
            return false;
        // offset is now the widget's position inside holder, so a rectangle at -offset is the
        // holder in the widget's own coordinates. A widget 40 wide at x 90 in a holder 100 wide
        // meets a span from -90 to 9 and keeps 10 pixels; at x 100 the span ends at -1 and the
        // widget can't be seen.
        offset += inner->pos();
        if (!QRect(-offset, holder->size()).intersects(shown))
            return true;
        shown = shown.intersected(QRect(-offset, holder->size()));
    }
    return false;
}

bool letterSpaced(const QString& name)
{
    // Needs at least four single characters with one whitespace character between each: "L I B R"
    // matches as three pairs and a last letter, while "A B C" has only two pairs and passes.
    static const QRegularExpression spaced(QStringLiteral("(^|\\s)(\\S\\s){3,}\\S(\\s|$)"));
    return spaced.match(name).hasMatch();
}

// Every name a screen reader can reach in the window's shown part of the accessible tree.
void spelledOutNames(QAccessibleInterface* node, QStringList& found, int& budget)
{
    // The budget is shared by the whole recursion and counts nodes, not depth, so a huge or
    // circular tree still ends. An invisible node hides its entire subtree from the check.
    if (!node || --budget < 0 || node->state().invisible)
        return;
    const QString name = node->text(QAccessible::Name);
    if (letterSpaced(name))
        found << QStringLiteral("\"%1\" (%2)").arg(name, node->object() ? QString::fromLatin1(node->object()->metaObject()->className()) : QStringLiteral("item"));
    for (int i = 0; i < node->childCount(); ++i)
        spelledOutNames(node->child(i), found, budget);
}

// Adds the four checks to the practice fixture, which supplies the application, its context and
// the helpers the rows use to reach a screen.
class AccessibilityTableTest : public PracticeFixture {
protected:
    // The problems of one check on the window.
    QStringList problems(Check check, QWidget* window, const Row& row)
    {
        QStringList found;
        switch (check) {
        case Check::namedFocusStops:
            for (QWidget* stop : focusStops(window)) {
                if (accessibleName(stop).trimmed().isEmpty())
                    found << describe(stop);
            }
            break;
        case Check::visibleFocusStops:
            for (QWidget* stop : focusStops(window)) {
                if (cannotBeSeen(stop))
                    found << describe(stop);
            }
            break;
        case Check::plainNames: {
            int budget = 20000;
            spelledOutNames(QAccessible::queryAccessibleInterface(window), found, budget);
            break;
        }
        case Check::roles:
            // Every expectation is examined even after one fails, so a single run lists all the
            // wrong roles and names of a row.
            for (const ExpectedRole& expected : row.roles) {
                const QString what = expected.objectName.isEmpty() ? expected.name : expected.objectName;
                QWidget* widget = nullptr;
                if (!expected.objectName.isEmpty()) {
                    // Lookup by object name ignores visibility, unlike the lookup by accessible
                    // name below, and searches the window's descendants but not the window itself.
                    widget = window->findChild<QWidget*>(expected.objectName);
                } else {
                    for (QWidget* candidate : window->findChildren<QWidget*>()) {
                        // There is no break, so when several visible widgets share the name, the
                        // last one found is the one whose role is checked.
                        if (candidate->isVisibleTo(window) && accessibleName(candidate) == expected.name)
                            widget = candidate;
                    }
                }
                if (!widget) {
                    // At least one of the two strings is set, so joining them always names what
                    // was sought. The continue keeps the null widget from being used below.
                    found << expected.objectName + expected.name + QStringLiteral(" is missing");
                    continue;
                }
                QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
                if (accessible->role() != expected.role)
                    found << QStringLiteral("%1 has role %2, not %3").arg(what).arg(accessible->role()).arg(expected.role);
                // Matters for widgets found by object name; those found by accessible name already
                // match.
                if (!expected.name.isEmpty() && accessible->text(QAccessible::Name) != expected.name)
                    found << QStringLiteral("%1 is named \"%2\", not \"%3\"").arg(what, accessible->text(QAccessible::Name), expected.name);
            }
            break;
        }
        return found;
    }

    // Finishes the animations after switching, so that the checks don't look at a screen halfway
    // through a transition.
    void showScreen(int index)
    {
        context().navigation.setNavigationIndex(index);
        finishAnimations();
    }
};

TEST_F(AccessibilityTableTest, EveryScreenNamesItsStopsInPlainWordsWithTheirRoles)
{
    QWidget* window = &app->window();
    // Shared by all rows that open a dialog. The QPointer turns null when the dialog is destroyed,
    // so closeDialog can be called whether or not one is still there.
    QPointer<QWidget> dialog;
    const auto closeDialog = [&dialog] {
        if (dialog)
            dialog->close();
        QCoreApplication::processEvents();
    };
    // Builds the show function of a help row. The inner lambda keeps only the key's pointer, which
    // is sound for the string literals passed here.
    const auto helpSection = [this, window](const char* key) {
        return [this, window, key] {
            showScreen(NavigationProvider::help);
            window->findChild<HelpScreen*>()->changeSection(QString::fromLatin1(key));
            finishAnimations();
            return window;
        };
    };
    // The same three expectations serve all four help rows, because the tabs should be there
    // whichever section is open.
    const std::vector<ExpectedRole> helpTabs {
        { QStringLiteral("helpTabs"), QAccessible::PageTabList, QStringLiteral("Help sections") },
        { QStringLiteral("helpTab_about"), QAccessible::PageTab, QStringLiteral("About") },
        { QStringLiteral("helpTab_faq"), QAccessible::PageTab, QStringLiteral("Faq") },
    };
    const Row rows[] = {
        { "library",
          [this, window] {
              showScreen(NavigationProvider::library);
              return window;
          },
          { { QStringLiteral("libraryHeading"), QAccessible::Heading, QStringLiteral("Library") },
            { QStringLiteral("welcomeBanner"), QAccessible::Heading, QStringLiteral("Welcome to Quorvel") } },
          {} },
        { "help: about", helpSection("about"), helpTabs, {} },
        { "help: navigation", helpSection("navigation"), helpTabs, {} },
        { "help: shortcuts", helpSection("shortcuts"), helpTabs, {} },
        { "help: faq", helpSection("faq"), helpTabs, {} },
        { "authoring",
          [this, window] {
              showScreen(NavigationProvider::admin);
              return window;
          },
          {},
          {} },
        { "find a score",
          [this, &dialog] {
              showScreen(NavigationProvider::library);
              layout().openFindScoreDialog();
              finishAnimations();
              dialog = layout().findScoreDialog();
              return dialog.data();
          },
          { { QStringLiteral("findScoreTitle"), QAccessible::Heading, QStringLiteral("Find a score") } },
          {} },
        { "score",
          [&, this] {
              // The find dialog of the row before is still open and has to go before the main
              // window is examined.
              closeDialog();
              // The score is opened only if none is current; otherwise, as can happen at the
              // second size, showing its screen is enough.
              if (context().score.currentScore())
                  showScreen(NavigationProvider::score);
              else
                  openConcerto();
              // The next row calls showPractice on this same screen, so at the second size the
              // column has to be asked for again before its headings are looked up.
              window->findChild<ScoreScreen*>()->showColumn();
              finishAnimations();
              return window;
          },
          { { QString(), QAccessible::Heading, QStringLiteral("Movements") },
            { QString(), QAccessible::Heading, QStringLiteral("Sections") } },
          {} },
        { "score: practice",
          [this, window] {
              // Opens no score itself: it relies on the row above having done so.
              showScreen(NavigationProvider::score);
              window->findChild<ScoreScreen*>()->showPractice();
              finishAnimations();
              return window;
          },
          { { QStringLiteral("practiceHeading"), QAccessible::Heading, QStringLiteral("Practice") } },
          {} },
        { "practice",
          [this, window] {
              // A session is started only while the playlist is empty, so one that is already
              // there is kept.
              if (playlist().playlist().sections().isEmpty())
                  startSession();
              else
                  showScreen(NavigationProvider::practice);
              return window;
          },
          {},
          {} },
        { "sessions",
          [this, &dialog] {
              dialog = showSessionDialog(context(), &screen());
              finishAnimations();
              return dialog.data();
          },
          { { QStringLiteral("sessionTypeButton_practice"), QAccessible::RadioButton, QStringLiteral("Practice session") },
            { QStringLiteral("sessionTypeButton_performance"), QAccessible::RadioButton, QStringLiteral("Performance session") } },
          {} },
        { "save session?",
          [&, this] {
              closeDialog();
              // The callback does nothing, so no real leaving follows from the question.
              dialog = askToSaveBeforeLeaving(context(), &screen(), [] {});
              finishAnimations();
              return dialog.data();
          },
          {},
          {} },
        { "preferences: pedals",
          [&, this] {
              closeDialog();
              PreferencesDialog* preferences = showPreferences(context(), &app->window());
              // Finds the pedals page by its type, so the row doesn't depend on the order of the
              // pages.
              for (int i = 0; i < preferences->pages().size(); ++i) {
                  if (qobject_cast<PedalsPage*>(preferences->pages().at(i)))
                      preferences->showPage(i);
              }
              finishAnimations();
              dialog = preferences;
              return dialog.data();
          },
          { { QStringLiteral("learn_StartOrContinue"), QAccessible::Button,
              QStringLiteral("Learn a key or pedal for Start playback / Continue to next section") },
            { QStringLiteral("pedalsAnnouncer"), QAccessible::Notification, QString() } },
          {} },
    };
    // Thirteen rows, four checks and two sizes make 104 checks in a full run.
    for (const QSize& size : { QSize(1440, 900), QSize(980, 700) }) {
      resize(size.width(), size.height());
      for (const Row& row : rows) {
        QWidget* shown = row.show();
        // Ends the whole test, since the checks below would use a null window. A failed check
        // further down only records its failure, and the remaining rows still run.
        ASSERT_TRUE(shown) << row.screen;
        for (Check check : { Check::namedFocusStops, Check::visibleFocusStops, Check::plainNames, Check::roles }) {
            const QStringList found = problems(check, shown, row);
            const bool known = row.known.count(check) > 0;
            const std::string what = std::string(row.screen) + " at " + std::to_string(size.width()) + ": " + checkName(check);
            if (known) {
                // Reported, not failed: the mark goes once the screen passes.
                std::cout << (found.isEmpty() ? "[ passes, remove the mark ] " : "[ known ] ") << what << ": "
                          << found.join(QStringLiteral("; ")).toStdString() << '\n';
                continue;
            }
            EXPECT_TRUE(found.isEmpty()) << what << ": " << found.join(QStringLiteral("; ")).toStdString();
        }
      }
      // The last row leaves the preferences open, and the library row that comes first at the next
      // size doesn't close dialogs itself.
      closeDialog();
    }
}

} // namespace
} // namespace quorvel::test
