/*
 * Builds the preferences window: a column of topic buttons on the left, and on the right a stack
 * showing one page at a time above the "Close" button. Each factory from preferencesPages() yields
 * a page and its topic, and one index serves the page list, the topic list and the stack. Clicking
 * a topic calls showPage, which switches the stack and recolours the topics. showPreferences is
 * the way in and keeps to one dialog per window.
 */
#include "components/preferences/preferences_dialog.h"

#include "components/app_context.h"
#include "components/filled_button.h"
#include "components/outlined_button.h"
#include "components/preferences/preferences_page.h"
#include "providers/theme_provider.h"
#include "theme/app_colors.h"
#include "theme/constants.h"
#include "theme/fonts.h"
#include "theme/kit_colors.h"
#include "theme/theme_data.h"

#include <QAbstractScrollArea>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quorvel {

namespace {

// White at 13 of 255, about 5 percent opacity, so the surface behind an unselected topic shows
// through.
const QColor restingTopic(255, 255, 255, 13);

} // namespace

PreferencesDialog::PreferencesDialog(AppContext& context, QWidget* parent)
    : QDialog(parent)
    , _stack(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("preferencesDialog"));
    setWindowTitle(QStringLiteral("Preferences"));
    setAccessibleName(QStringLiteral("Preferences"));
    setMinimumSize(640, 440);
    resize(820, 600);
    const ThemeData& theme = context.theme.themeData();
    setAutoFillBackground(true);
    QPalette surface = palette();
    surface.setColor(QPalette::Window, theme.surface);
    // A hint in a line must not read as a value.
    surface.setColor(QPalette::PlaceholderText, atAlpha(KitColors::white, 90));
    setPalette(surface);

    auto* topics = new QVBoxLayout;
    topics->setContentsMargins(16, 20, 8, 20);
    topics->setSpacing(8);
    for (const PreferencesPageFactory& make : preferencesPages()) {
        // The page is built first because its title, icon and object name are read below. The
        // search for its scroll area looks at direct children only, which is where
        // preferencesColumn puts it, so a scrolling widget deeper in the page is not given the
        // title by mistake.
        PreferencesPage* page = make(context, _stack);
        // A page's scrolling column is a stop of Tab (its keys scroll): it bears the page's title.
        if (auto* column = page->findChild<QAbstractScrollArea*>(QString(), Qt::FindDirectChildrenOnly))
            column->setAccessibleName(page->title());
        // Taken before the page is appended, so the first page gets 0. The list, the stack and the
        // topics must grow together in this loop, or a button would open the wrong page.
        const int index = int(_pages.size());
        _pages << page;
        _stack->addWidget(page);
        auto* topic = new FilledButton(page->title(), restingTopic, page->icon(), this);
        topic->setObjectName(QStringLiteral("topic_") + page->objectName());
        topic->setMinimumWidth(190);
        connect(topic, &QAbstractButton::clicked, this, [this, index] { showPage(index); });
        topics->addWidget(topic);
        _topics << topic;
    }
    topics->addStretch(1);

    auto* close = new OutlinedButton(context.theme, QStringLiteral("Close"), Icons::close, KitColors::grey300,
                                     atAlpha(KitColors::white, 128), this);
    close->setObjectName(QStringLiteral("closePreferences"));
    connect(close, &QAbstractButton::clicked, this, &QDialog::accept);
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(24, 0, 24, 20);
    bottom->addStretch(1);
    bottom->addWidget(close);

    // The page and its "Close" on the window's background, beside the topics on the surface.
    auto* pane = new QWidget(this);
    pane->setAutoFillBackground(true);
    // The pane starts from the palette it has and replaces the window colour alone, so the fainter
    // placeholder colour set above still reaches the pages.
    QPalette paneColours = pane->palette();
    paneColours.setColor(QPalette::Window, theme.background);
    pane->setPalette(paneColours);
    auto* right = new QVBoxLayout(pane);
    right->setContentsMargins(0, 0, 0, 0);
    right->addWidget(_stack, 1);
    right->addLayout(bottom);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(topics);
    layout->addWidget(pane, 1);
    // Needs the topics and pages in place, since it also marks the first topic. With no pages it
    // does nothing.
    showPage(0);
}

// Null when the stack is empty.
PreferencesPage* PreferencesDialog::currentPage() const
{
    return qobject_cast<PreferencesPage*>(_stack->currentWidget());
}

// An index outside the list is ignored. With three pages, showPage(1) gives topic 1 the accent
// colour and topics 0 and 2 the resting one, while showPage(3) changes nothing.
void PreferencesDialog::showPage(int index)
{
    if (index < 0 || index >= _pages.size())
        return;
    _stack->setCurrentIndex(index);
    for (int i = 0; i < _topics.size(); ++i)
        _topics[i]->setFillColor(i == index ? accentColor : restingTopic);
}

PreferencesDialog* showPreferences(AppContext& context, QWidget* over)
{
    QWidget* window = over->window();
    // The dialog is created with this window as its parent, so an open one is found among the
    // direct children and is reused with its current page.
    auto* dialog = window->findChild<PreferencesDialog*>(QString(), Qt::FindDirectChildrenOnly);
    if (!dialog) {
        dialog = new PreferencesDialog(context, window);
        // Closing deletes the dialog, so the next call builds new pages. The returned pointer must
        // not be kept past that.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
    }
    dialog->show();
    // A reused dialog may lie behind other windows, and show() alone does not bring a visible one
    // forward.
    dialog->raise();
    dialog->activateWindow();
    return dialog;
}

} // namespace quorvel
