// The gallery's states of the first run, of settings that cannot be used and of the preferences.
#include "gallery_states.h"

#include "gallery_driver.h"

#include "platform/settings.h"

namespace quorvel::tool {

// Lists the states of the first run, of unusable settings and of the preferences, each with a
// name, a description and a function that brings the window there through the driver. Most need a
// single driver call; where there are two, their order matters. The state with the unusable
// storage base also carries a function that changes the settings directly, next to the one that
// works the driver.
QList<GalleryState> preferencesGalleryStates()
{
    // The preferences pages are chosen by position: 0 is the content service, 1 the storage and 2
    // the pedals. If the dialog's pages change order, these numbers have to follow, or a state
    // will show the wrong page under its description.
    return {
        { QStringLiteral("library-first-run"),
          QStringLiteral("the library with no content service set up: \"No content service is set up\" and \"Open "
                         "Preferences\", and the update panel saying the same"),
          [](GalleryDriver& driver) { driver.forgetService(); } },
        { QStringLiteral("library-unreachable"),
          QStringLiteral("the library offline with nothing kept on this computer: \"The content service cannot be "
                         "reached\" and \"Try Again\""),
          [](GalleryDriver& driver) { driver.setOnline(false); } },
        { QStringLiteral("library-settings-problem"),
          QStringLiteral("the library under the notice of a setting that cannot be used (a storage base that is no "
                         "address), with \"Open Preferences\""),
          [](GalleryDriver& driver) { driver.openedEarlier(2); }, {}, {}, {}, false,
          [](Settings& settings) { settings.storageBase = QStringLiteral("storage.example.com/public"); } },
        { QStringLiteral("preferences-first-run"),
          QStringLiteral("the preferences on the content service's page with no service set up: the first-run "
                         "words, the four addresses and the API token"),
          [](GalleryDriver& driver) {
              // The service is forgotten before the dialog opens, so the page is first shown with
              // no service set up.
              driver.forgetService();
              driver.openPreferences(0);
          } },
        { QStringLiteral("preferences-service"),
          QStringLiteral("the preferences on the content service's page of the program pointed at the local service"),
          [](GalleryDriver& driver) { driver.openPreferences(0); } },
        { QStringLiteral("preferences-storage"),
          QStringLiteral("the preferences on the storage page: the documents folder and \"Choose Folder…\""),
          [](GalleryDriver& driver) { driver.openPreferences(1); } },
        { QStringLiteral("preferences-pedals"),
          QStringLiteral("the preferences on the pedals page: every action of the practice screen with its keys, "
                         "\"Learn\" and \"Clear\", the MIDI inputs, the controller threshold and the debounce"),
          [](GalleryDriver& driver) { driver.openPreferences(2); } },
        { QStringLiteral("preferences-pedals-conflict"),
          QStringLiteral("the pedals page after the Down arrow was learnt for start-or-continue: the question whether "
                         "Down, which lowers the section volume, should start and continue instead"),
          [](GalleryDriver& driver) {
              // The pedals page has to be open first: learnPedal looks for it in the window and
              // does nothing when it isn't there.
              driver.openPreferences(2);
              // The key must be one that another action already uses, as Down is for lowering the
              // section volume; a free key would raise no question. The action's name has to match
              // one that has a learn button, or nothing is pressed.
              driver.learnPedal(QStringLiteral("StartOrContinue"), Qt::Key_Down);
          } },
    };
}

} // namespace quorvel::tool
