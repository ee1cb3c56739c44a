// The gallery driver's way to the first run and the preferences.
#include "gallery_driver.h"

#include "app/main_window.h"
#include "components/outlined_button.h"
#include "components/preferences/pedals_page.h"
#include "components/preferences/preferences_dialog.h"
#include "components/preferences/preferences_page.h"
#include "platform/settings.h"
#include "providers/library_provider.h"
#include "providers/settings_provider.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace quorvel::tool {

// Puts the window into its first-run state and works the preferences with simulated keys and
// clicks. The preferences have to be opened before a page is scrolled or a pedal learnt, because
// those steps look their widgets up in the window and return quietly when they find none. Nearly
// every path that changes something ends by settling, so the caller finds the window at rest.
void GalleryDriver::forgetService()
{
    SettingsProvider& settings = context().settingsProvider;
    for (const QString& key : { SettingKeys::cmsApiBase, SettingKeys::cmsProjectId, SettingKeys::imageCdnBase,
                                SettingKeys::storageBase })
        settings.choose(key, QString());
    waitFor([this] { return !context().library.isLoading(); });
    _settle();
}

void GalleryDriver::openPreferences(int index)
{
    // The dialog is looked up straight after the key press, with no wait between, so the shortcut
    // has to open it before keyClick returns.
    QTest::keyClick(&_app->window(), Qt::Key_Comma, Qt::ControlModifier);
    auto* dialog = _app->window().findChild<PreferencesDialog*>();
    if (!dialog)
        return;
    dialog->showPage(index);
    _settle();
}

void GalleryDriver::scrollPreferencesTo(const QString& objectName)
{
    auto* dialog = _app->window().findChild<PreferencesDialog*>();
    PreferencesPage* page = dialog ? dialog->currentPage() : nullptr;
    auto* scroll = page ? page->findChild<QScrollArea*>() : nullptr;
    auto* target = scroll ? scroll->widget()->findChild<QWidget*>(objectName) : nullptr;
    if (!target)
        return;
    // The position is measured inside the scrolled content, so it doesn't depend on how far the
    // page is scrolled already; the bar clamps a value beyond its range.
    scroll->verticalScrollBar()->setValue(target->mapTo(scroll->widget(), QPoint(0, 0)).y());
    _settle();
}

void GalleryDriver::learnPedal(const QString& action, Qt::Key key)
{
    auto* page = _app->window().findChild<PedalsPage*>();
    if (!page || !page->learnButton(action))
        return;
    page->learnButton(action)->click();
    QTest::keyClick(page->learnButton(action), key);
    _settle();
}

} // namespace quorvel::tool
