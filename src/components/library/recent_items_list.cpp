/*
 * Builds the two recent lists of the library screen from what the library provider holds. The base
 * class lays out the heading, the scrolling list and the label shown when it is empty; each
 * subclass says through items() which list it shows and makes the first refresh() itself. After
 * that the provider's changed signal drives refresh(), which compares the items with the last ones
 * shown and makes new entry buttons only when they differ. A click on an entry starts opening its
 * score as a detached task.
 */
#include "components/library/recent_items_list.h"

#include "components/accessibility.h"
#include "components/app_context.h"
#include "platform/detached_task.h"
#include "platform/settings.h"
#include "providers/app_connection.h"
#include "providers/library_provider.h"
#include "providers/settings_provider.h"
#include "providers/theme_provider.h"
#include "theme/app_colors.h"
#include "theme/fonts.h"
#include "theme/kit_colors.h"

#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quorvel {

RecentEntry::RecentEntry(const LibraryItem& item, QWidget* parent)
    : KitButton(parent)
    , _item(item)
{
    // The accessible name carries the whole text, since paintEvent may cut what is seen with an
    // ellipsis.
    setObjectName(QStringLiteral("recentEntry"));
    setText(entryText(item));
    setAccessibleName(text());
    setFont(textFont(16));
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QString RecentEntry::entryText(const LibraryItem& item)
{
    return item.composer + QStringLiteral(" - ") + item.shortTitle;
}

QSize RecentEntry::sizeHint() const
{
    // The 16 is the 8 pixels that paintEvent leaves free on each side, so at this width nothing is
    // elided: a text 120 pixels wide asks for 136.
    return { fontMetrics().horizontalAdvance(text()) + 16, 32 };
}

void RecentEntry::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (focusRingShown()) {
        painter.setPen(QPen(atAlpha(KitColors::white, 150), 1.2));
        // The ring is drawn without a fill, inset by 1 pixel at the sides, so that its 1.2 pixel
        // pen is not cut off at the widget's edge.
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 2, -1, -2), 6, 6);
    }
    painter.setPen(isHovered() || isDown() ? KitColors::grey400 : KitColors::white);
    painter.setFont(font());
    const QRect box = rect().adjusted(8, 0, -8, 0);
    painter.drawText(box, Qt::AlignVCenter | Qt::AlignLeft, fontMetrics().elidedText(text(), Qt::ElideRight, box.width()));
}

// Does not fill the list: items() is pure virtual here and cannot be called until the subclass
// part exists, which is why the subclass constructors call refresh().
RecentItemsList::RecentItemsList(AppContext& context, const QString& heading, OpenedFrom from, const QString& emptyText,
                                 QWidget* parent)
    : QWidget(parent)
    , _context(context)
    , _from(from)
    , _emptyText(emptyText)
    , _empty(new QLabel(emptyText, this))
    , _list(new QWidget)
    , _listLayout(new QVBoxLayout(_list))
{
    auto* title = new QLabel(heading, this);
    title->setObjectName(QStringLiteral("recentHeading"));
    title->setFont(textFont(24, QFont::Light, 1));
    title->setStyleSheet(QStringLiteral("color: white;"));
    title->setAccessibleName(heading);
    _empty->setObjectName(QStringLiteral("recentEmpty"));
    _empty->setFont(textFont(16));
    _empty->setStyleSheet(QStringLiteral("color: %1;").arg(context.theme.themeData().titleText.name()));
    _empty->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    _listLayout->setContentsMargins(0, 0, 0, 0);
    _listLayout->setSpacing(0);
    // This stretch stays the last thing in the layout and pushes the entries to the top. refresh()
    // counts on it when it works out where to insert.
    _listLayout->addStretch(1);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("recentList"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus);
    // The scroll area takes ownership of _list, which was made without a parent.
    scroll->setWidget(_list);
    scroll->viewport()->setAutoFillBackground(false);
    // Has to come after setWidget(), which turns the background filling of its widget on.
    _list->setAutoFillBackground(false);

    auto* body = new QWidget(this);
    // The label and the list share a body of fixed height, so the block stays equally high with no
    // entries or with many.
    body->setFixedHeight(listHeight);
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->addWidget(_empty);
    bodyLayout->addWidget(scroll);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(24);
    layout->addWidget(title);
    layout->addWidget(body);
    connect(&context.library, &LibraryProvider::changed, this, &RecentItemsList::refresh);
}

void RecentItemsList::setEmptyText(const QString& text)
{
    // The visibility is worked out here as well, because refresh() returns early while the items
    // stay the same. Before the first refresh() _shown is empty, so a text set then already counts
    // as needed.
    _emptyText = text;
    _empty->setText(text);
    _empty->setVisible(_shown.isEmpty() && !_emptyText.isEmpty());
}

QString RecentItemsList::emptyText() const
{
    // isHidden() asks about the label's own state, so the answer also holds while the window is
    // not on screen yet, when isVisible() would be false.
    return _empty->isHidden() ? QString() : _empty->text();
}

void RecentItemsList::refresh()
{
    const QList<LibraryItem>& now = items();
    // _built lets the first call through even when there are no items: an empty list equals the
    // initial _shown, and the label would otherwise not get its visibility. Later, an unchanged
    // list keeps its buttons, and with them the keyboard focus.
    if (_built && now == _shown)
        return;
    _built = true;
    _shown = now;
    // Deleted later: the entry whose click led here may still be on the stack.
    for (RecentEntry* entry : std::as_const(_entries)) {
        // Until the event loop deletes them the old entries are still children of _list, so they
        // are hidden. Taking them out of the layout leaves just the stretch in it.
        _listLayout->removeWidget(entry);
        entry->hide();
        entry->deleteLater();
    }
    _entries.clear();
    for (const LibraryItem& item : now) {
        auto* entry = new RecentEntry(item, _list);
        // The item is captured by value, since the loop's reference points into the list behind
        // items(), which may have changed by the time of the click.
        connect(entry, &QAbstractButton::clicked, this, [this, item] {
            // Not waited for: this list is rebuilt when the opened score joins it.
            startDetached(openScoreFromLibrary({ _context.score, _context.library, _context.navigation }, item, _from),
                          QStringLiteral("opening ") + item.id + QStringLiteral(" from a recent list"));
        });
        // Inserts just before the stretch, which keeps the items' order: with the stretch alone
        // the count is 1 and the entry goes to 0, the next one to 1.
        _listLayout->insertWidget(_listLayout->count() - 1, entry);
        _entries << entry;
    }
    _empty->setVisible(now.isEmpty() && !_emptyText.isEmpty());
}

RecentlyUpdatedItems::RecentlyUpdatedItems(AppContext& context, QWidget* parent)
    : RecentItemsList(context, QStringLiteral("R E C E N T L Y    U P D A T E D"), OpenedFrom::recentlyUpdated, QString(),
                      parent)
{
    setObjectName(QStringLiteral("recentlyUpdatedItems"));
    // The base constructor gave the heading label this object name, and the lookup depends on it.
    // The visible heading is spaced letter by letter, so a plain wording is passed along.
    markAsHeading(findChild<QLabel*>(QStringLiteral("recentHeading")), QStringLiteral("Recently updated"));
    connect(&context.connection, &AppConnection::changed, this, &RecentlyUpdatedItems::_sayWhyEmpty);
    connect(&context.settingsProvider, &SettingsProvider::changed, this, &RecentlyUpdatedItems::_sayWhyEmpty);
    // Sets the text before the first refresh(), as the base class was given an empty one.
    _sayWhyEmpty();
    refresh();
}

void RecentlyUpdatedItems::_sayWhyEmpty()
{
    // The list comes only from the content service's answer, never from what is kept here.
    if (!_context.settings.hasContentService())
        setEmptyText(QStringLiteral("Shown once a content service is set up"));
    else if (_context.connection.status() == AppState::offline)
        setEmptyText(QStringLiteral("Shown when the content service can be reached"));
    else
        setEmptyText(QStringLiteral("No scores have been updated yet"));
}

const QList<LibraryItem>& RecentlyUpdatedItems::items() const
{
    return _context.library.recentlyUpdatedItems();
}

RecentLibraryItems::RecentLibraryItems(AppContext& context, QWidget* parent)
    : RecentItemsList(context, QStringLiteral("R E C E N T L Y    A C C E S S E D"), OpenedFrom::recentlyAccessed,
                      QStringLiteral("No recently accessed items"), parent)
{
    setObjectName(QStringLiteral("recentLibraryItems"));
    markAsHeading(findChild<QLabel*>(QStringLiteral("recentHeading")), QStringLiteral("Recently accessed"));
    refresh();
}

const QList<LibraryItem>& RecentLibraryItems::items() const
{
    return _context.library.recentlyAccessedItems();
}

} // namespace quorvel
