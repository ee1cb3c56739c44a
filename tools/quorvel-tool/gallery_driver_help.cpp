// The gallery driver's way through the help screen: its tabs, the FAQ cards and its scrolling.
#include "gallery_driver.h"

#include "app/main_window.h"
#include "components/filled_button.h"
#include "components/help/faq_item.h"
#include "layout/responsive_layout.h"
#include "providers/navigation_provider.h"
#include "screens/help_screen.h"

#include <QAbstractButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVariantAnimation>

namespace quorvel::tool {

namespace {

HelpScreen* helpScreen(Application& app)
{
    return static_cast<HelpScreen*>(app.layout().screenStack().buildScreen(NavigationProvider::help));
}

} // namespace

void GalleryDriver::showHelp(const QString& section)
{
    context().navigation.setNavigationIndex(NavigationProvider::help);
    _settle();
    if (HelpScreen* help = helpScreen(*_app)) {
        // As a person does it: a press on the section's tab.
        QTest::mouseClick(help->tab(section), Qt::LeftButton);
    }
    _settle();
}

void GalleryDriver::expandFaq(int index)
{
    if (HelpScreen* help = helpScreen(*_app)) {
        const QList<FaqItem*> items = help->sectionWidget()->findChildren<FaqItem*>();
        if (index < items.size())
            QTest::mouseClick(items.at(index)->header(), Qt::LeftButton);
    }
    _settle();
}

void GalleryDriver::scrollHelp(int pixels)
{
    _settle();
    if (HelpScreen* help = helpScreen(*_app))
        help->scrollArea()->verticalScrollBar()->setValue(pixels);
    _settle();
}

} // namespace quorvel::tool
