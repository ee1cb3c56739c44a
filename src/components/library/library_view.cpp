/*
 * Builds the library screen from top to bottom: a banner, a heading row with the search, the
 * scrolling composer grid and two lists of recent items. The grid takes the height the other parts
 * leave. Two things change after construction: the banner, which follows the connection and the
 * settings, and the dimensions, which the owner passes in through setWindowSize().
 */
#include "components/library/library_view.h"

#include "components/accessibility.h"
#include "components/app_context.h"
#include "components/library/library_search.h"
#include "components/library/library_section.h"
#include "components/library/recent_items_list.h"
#include "components/library/search_field.h"
#include "components/separator_line.h"
#include "platform/settings.h"
#include "providers/app_connection.h"
#include "providers/settings_provider.h"
#include "theme/fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quorvel {

namespace {

const QString welcome = QStringLiteral("W E L C O M E    T O    Q U O R V E L");
// The accessible name for the banner, as a screen reader could spell out the spaced letters one by
// one.
const QString welcomeName = QStringLiteral("Welcome to Quorvel");

} // namespace

LibraryView::LibraryView(AppContext& context, QWidget* parent)
    : QWidget(parent)
    , _context(context)
    , _banner(new QLabel(this))
    , _search(new LibrarySearch(context, { .closeDialog = false, .isDialog = false }, this))
    , _section(new LibrarySection(context))
    , _gridScroll(new QScrollArea(this))
    , _recentlyUpdated(new RecentlyUpdatedItems(context, this))
    , _recentlyAccessed(new RecentLibraryItems(context, this))
{
    setObjectName(QStringLiteral("libraryView"));
    _banner->setObjectName(QStringLiteral("welcomeBanner"));
    _banner->setTextFormat(Qt::RichText);
    _banner->setFont(textFont(32, QFont::Light, 1));
    _banner->setStyleSheet(QStringLiteral("color: white;"));
    _banner->setFixedHeight(60);
    _banner->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setAccessibleRole(_banner, QAccessible::Heading);

    auto* heading = new QLabel(QStringLiteral("L I B R A R Y"), this);
    heading->setObjectName(QStringLiteral("libraryHeading"));
    heading->setFont(textFont(24, QFont::Light, 1));
    heading->setStyleSheet(QStringLiteral("color: white;"));
    markAsHeading(heading, QStringLiteral("Library"));
    auto* headingRow = new QHBoxLayout;
    headingRow->setSpacing(32);
    headingRow->addWidget(heading);
    headingRow->addWidget(_search, 1);
    headingRow->addStretch(0);
    _search->setMaximumWidth(500);

    _gridScroll->setObjectName(QStringLiteral("gridScroll"));
    // Lets the scroll area set the grid's width to that of the viewport, which the grid turns into
    // tile sizes.
    _gridScroll->setWidgetResizable(true);
    _gridScroll->setFrameShape(QFrame::NoFrame);
    _gridScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Keeps Tab from stopping at the scroll area itself on its way from the search field to the
    // first tile.
    _gridScroll->setFocusPolicy(Qt::NoFocus);
    // The section was created without a parent; the scroll area takes ownership here.
    _gridScroll->setWidget(_section);
    _gridScroll->viewport()->setAutoFillBackground(false);
    // Has to follow setWidget(), which turns this property on for the widget it is given.
    _section->setAutoFillBackground(false);
    // Also after setWidget(): a tab order can only join widgets of the same window, and the
    // section is in this one only once the scroll area holds it.
    _section->setFocusAnchor(_search->field());

    auto* recent = new QHBoxLayout;
    recent->setSpacing(32);
    recent->addWidget(_recentlyUpdated, 1);
    recent->addWidget(_recentlyAccessed, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(_banner);
    layout->addSpacing(32);
    layout->addLayout(headingRow);
    layout->addWidget(new SeparatorLine(16, this));
    layout->addSpacing(32);
    layout->addWidget(_gridScroll, 1);
    layout->addWidget(new SeparatorLine(16, this));
    layout->addSpacing(8);
    layout->addLayout(recent);

    connect(&context.connection, &AppConnection::changed, this, &LibraryView::_updateBanner);
    connect(&context.settingsProvider, &SettingsProvider::changed, this, &LibraryView::_updateBanner);
    // The signals report later changes only, so the first text is set here.
    _updateBanner();
}

// Takes the size of the whole window, not of this view: 1440 by 900 gives a height of 800 and 3
// grid columns. The height stops at 0 for windows lower than 100.
void LibraryView::setWindowSize(const QSize& size)
{
    setFixedHeight(std::max(0, size.height() - 100));
    _section->setWindowWidth(size.width());
}

// Gives the plain words; the label's own text holds markup and non-breaking spaces.
QString LibraryView::bannerText() const
{
    return _bannerText;
}

void LibraryView::_updateBanner()
{
    // Without a content service set up the program is not offline; the screen says why instead.
    const bool offline = _context.connection.status() == AppState::offline && _context.settings.hasContentService();
    _bannerText = offline ? welcome + QStringLiteral(" (offline)") : welcome;
    // The same words; " (offline)" in a quieter grey, so that it reads as a remark.
    // Spaces as &nbsp;: rich text would fold the wide gaps between the words into one.
    const QString words = welcome.toHtmlEscaped().replace(QLatin1Char(' '), QStringLiteral("&nbsp;"));
    _banner->setText(offline ? words + QStringLiteral("<span style=\"color: #9E9E9E;\">&nbsp;(offline)</span>") : words);
    // Set together with the text, so that the offline remark is also heard and goes away again
    // with it.
    _banner->setAccessibleName(offline ? welcomeName + QStringLiteral(" (offline)") : welcomeName);
}

} // namespace quorvel
