#pragma once
// A heading and, 24 pixels below it, a list 180 pixels high of scores as borderless text
// buttons reading "composer - short title" (white, light grey while hovered); choosing one
// opens the score. The recently updated and recently accessed lists are two of these.
#include "actions/open_score.h"
#include "components/kit_button.h"
#include "models/library.h"

#include <QList>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace quorvel {

struct AppContext;

// One entry of a recent list.
class RecentEntry final : public KitButton {
    Q_OBJECT
public:
    RecentEntry(const LibraryItem& item, QWidget* parent = nullptr);

    static QString entryText(const LibraryItem& item);
    const LibraryItem& item() const { return _item; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    LibraryItem _item;
};

class RecentItemsList : public QWidget {
    Q_OBJECT
public:
    static constexpr int listHeight = 180;

    QList<RecentEntry*> entries() const { return _entries; }
    // The text shown instead of the list when it is empty ("" when nothing is shown).
    QString emptyText() const;

protected:
    // Replaces the text shown while the list is empty.
    void setEmptyText(const QString& text);
    // `emptyText` is shown when the list is empty (nothing when it is empty itself).
    RecentItemsList(AppContext& context, const QString& heading, OpenedFrom from, const QString& emptyText,
                    QWidget* parent);
    virtual const QList<LibraryItem>& items() const = 0;
    // Builds the entries; the subclasses call it once they are constructed.
    void refresh();

    AppContext& _context;

private:
    OpenedFrom _from;
    QString _emptyText;
    QList<LibraryItem> _shown;
    bool _built = false;
    QLabel* _empty;
    QWidget* _list;
    QVBoxLayout* _listLayout;
    QList<RecentEntry*> _entries;
};

// The five scores updated last ("R E C E N T L Y    U P D A T E D").
class RecentlyUpdatedItems final : public RecentItemsList {
    Q_OBJECT
public:
    explicit RecentlyUpdatedItems(AppContext& context, QWidget* parent = nullptr);

private:
    // Why the list is empty, which depends on where the library came from.
    void _sayWhyEmpty();

protected:
    const QList<LibraryItem>& items() const override;
};

// The five scores opened last ("R E C E N T L Y    A C C E S S E D").
class RecentLibraryItems final : public RecentItemsList {
    Q_OBJECT
public:
    explicit RecentLibraryItems(AppContext& context, QWidget* parent = nullptr);

protected:
    const QList<LibraryItem>& items() const override;
};

} // namespace quorvel
