/*
 * Builds the shortcut table first as plain data, then as widgets. helpShortcutCategories joins
 * fixed navigation lines with the practice actions that have a help text and at least one binding,
 * and the section's constructor turns each category into a ShortcutCategory filled with rows of
 * key caps. These category widgets are made once and kept, while _arrange moves them into a new
 * table whenever resizeEvent finds that the width calls for another number of columns. The
 * bindings are read only during construction, so a later change of keys shows only in a section
 * built after it.
 */
#include "components/help/keyboard_shortcuts_section.h"

#include "components/accessibility.h"
#include "components/help/help_blocks.h"
#include "theme/app_colors.h"
#include "theme/constants.h"
#include "theme/fonts.h"
#include "theme/kit_colors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace quorvel {

namespace {

// Each row's key column has this width whatever its keys need, so the descriptions line up: they
// start 200 + 12 = 212 pixels from the row's left edge.
constexpr int keyColumnWidth = 200;
constexpr int columnGap = 48;
const QColor keyGreen = KitColors::green500;

QLabel* keyCap(const QString& key, QWidget* parent)
{
    auto* cap = new QLabel(key, parent);
    cap->setObjectName(QStringLiteral("keyCap"));
    // Keeps a key's name from being read as markup.
    cap->setTextFormat(Qt::PlainText);
    QFont font(QStringLiteral("monospace"));
    // Lets Qt choose some fixed-width font where no family is called monospace.
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(14);
    cap->setFont(font);
    cap->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border: 1px solid %3; border-radius: 4px;"
                                      " padding: 2px 8px; }")
                           .arg(cssColor(keyGreen), cssColor(withAlpha(accentColor, 0.25)),
                                cssColor(withAlpha(keyGreen, 0.3))));
    return cap;
}

QWidget* shortcutRow(const HelpShortcut& shortcut, QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("shortcut"));
    // The caps and joiners are separate labels, so the row itself carries the whole line as its
    // accessible name, for example "Ctrl/Cmd + 1: Go to Library".
    QStringList spoken;
    for (const QStringList& set : shortcut.keys)
        spoken << set.join(QStringLiteral(" + "));
    row->setAccessibleName(spoken.join(QStringLiteral(" or ")) + QStringLiteral(": ") + shortcut.description);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    // Two keys either of which works ("Enter or Page Down") fill the key column; the gap keeps
    // them off the description.
    layout->setSpacing(12);
    auto* keys = new QWidget(row);
    keys->setFixedWidth(keyColumnWidth);
    auto* keysLayout = new QHBoxLayout(keys);
    keysLayout->setContentsMargins(0, 0, 0, 0);
    keysLayout->setSpacing(6);
    const auto joiner = [keys](const QString& text) {
        auto* label = new QLabel(text, keys);
        label->setFont(textFont(14));
        label->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 150);"));
        return label;
    };
    // A joiner goes before every item but the first, on both levels: the sets { Enter } and { Page
    // Down } give Enter, "or", Page Down, while the single set { Ctrl/Cmd, 1 } gives Ctrl/Cmd,
    // "+", 1.
    for (qsizetype set = 0; set < shortcut.keys.size(); ++set) {
        if (set > 0)
            keysLayout->addWidget(joiner(QStringLiteral("or")));
        const QStringList& together = shortcut.keys.at(set);
        for (qsizetype i = 0; i < together.size(); ++i) {
            if (i > 0)
                keysLayout->addWidget(joiner(QStringLiteral("+")));
            keysLayout->addWidget(keyCap(together.at(i), keys));
        }
    }
    // Takes up the rest of the fixed width, so the caps stay at the left at their own size.
    keysLayout->addStretch(1);
    QLabel* description = helpParagraph(shortcut.description, row);
    description->setObjectName(QStringLiteral("shortcutDescription"));
    layout->addWidget(keys, 0, Qt::AlignTop);
    layout->addWidget(description, 1);
    return row;
}

} // namespace

QList<HelpShortcutCategory> helpShortcutCategories(const InputBindings& bindings)
{
    const QString ctrl = QStringLiteral("Ctrl/Cmd");
    // The last three start empty and are filled by position further down, so their order here has
    // to agree with the numbering of the actions' help categories.
    QList<HelpShortcutCategory> categories {
        { QStringLiteral("Navigation"), Icons::navigation,
          { { { { ctrl, QStringLiteral("1") } }, QStringLiteral("Go to Library") },
            { { { ctrl, QStringLiteral("2") } }, QStringLiteral("Go to Performance") },
            { { { ctrl, QStringLiteral("3") } }, QStringLiteral("Go to Help") } } },
        { QStringLiteral("Playback Controls"), Icons::play, {} },
        { QStringLiteral("Practice Mode"), Icons::piano, {} },
        { QStringLiteral("Other"), Icons::settings, {} },
    };
    // The practice screen's lines, in each category's order, with the keys and pedals bound now;
    // a key the main and the keypad share a name for is written once.
    QList<const ShortcutAction*> lines;
    for (const ShortcutAction& action : practiceActions()) {
        if (action.help)
            lines << &action;
    }
    // Pairs compare by category first and by order within it, so (0, 5) comes before (1, 2). Lines
    // with equal pairs keep the order of the action table, because the sort is stable.
    std::stable_sort(lines.begin(), lines.end(), [](const ShortcutAction* a, const ShortcutAction* b) {
        return std::pair(a->help->category, a->help->order) < std::pair(b->help->category, b->help->order);
    });
    for (const ShortcutAction* action : std::as_const(lines)) {
        QList<QStringList> names;
        for (const InputBinding& binding : bindings.bindingsOf(action->name)) {
            // Each binding becomes a key set of its own with one name in it, so several bindings
            // of an action are shown as alternatives with "or", never as keys held together.
            const QStringList name { bindingName(binding) };
            if (!names.contains(name))
                names << name;
        }
        // An action with nothing bound to it gets no line at all, instead of a description without
        // keys.
        if (names.isEmpty())
            continue;
        // Index 0 is Navigation, whose lines are fixed above, hence the offset: category value 0
        // goes to index 1, Playback Controls, and value 2 to index 3, Other. A new category value
        // needs an entry in the list above, or this index runs past its end.
        categories[1 + int(action->help->category)].shortcuts << HelpShortcut { names, action->help->description };
    }
    return categories;
}

QString practiceKeysNote()
{
    return QStringLiteral(
        "On the practice screen these keys work whatever you clicked last; only a text field or an open dialog "
        "keeps them. Tab moves to a control, which then answers Space and Enter (a slider its arrow keys) until "
        "Esc or a click gives the keys back to the player. Preferences, Pedals binds other keys or a MIDI pedal "
        "to each of them.");
}

ShortcutCategory::ShortcutCategory(const HelpShortcutCategory& category, QWidget* parent)
    : QWidget(parent)
    , _title(category.title)
{
    setObjectName(QStringLiteral("shortcutCategory"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 32);
    layout->setSpacing(8);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(12);
    auto* icon = new QLabel(iconText(category.icon), this);
    icon->setFont(iconFont(20));
    icon->setAlignment(Qt::AlignCenter);
    icon->setFixedSize(36, 36);
    icon->setStyleSheet(QStringLiteral("QLabel { color: %1; border: 1px solid %2; border-radius: 8px; }")
                            .arg(cssColor(withAlpha(redColor, 0.7)), cssColor(withAlpha(redColor, 0.3))));
    markDecorative(icon);
    auto* title = new QLabel(category.title, this);
    title->setObjectName(QStringLiteral("shortcutCategoryTitle"));
    title->setFont(textFont(24, QFont::Bold));
    title->setStyleSheet(QStringLiteral("color: white;"));
    heading->addWidget(icon);
    heading->addWidget(title, 1);
    layout->addLayout(heading);
    layout->addSpacing(8);
    for (const HelpShortcut& shortcut : category.shortcuts)
        layout->addWidget(shortcutRow(shortcut, this));
}

KeyboardShortcutsSection::KeyboardShortcutsSection(const InputBindings& bindings, QWidget* parent)
    : QWidget(parent)
    , _table(nullptr)
{
    setObjectName(QStringLiteral("keyboardShortcutsSection"));
    for (const HelpShortcutCategory& category : helpShortcutCategories(bindings))
        _categories << new ShortcutCategory(category, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(helpHeadline(QStringLiteral("Keyboard Shortcuts"), this));
    layout->addSpacing(24);
    QLabel* note = helpParagraph(practiceKeysNote(), this);
    note->setObjectName(QStringLiteral("practiceKeysNote"));
    layout->addWidget(note);
    layout->addSpacing(24);
    // Starts with one column until a resize event brings the real width. _columns is still 0 here,
    // so this call does build a table; it comes last because the table is appended below the
    // headline and the note.
    _arrange(1);
}

void KeyboardShortcutsSection::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The limit itself still gives one column: 900 pixels make one, 901 make two.
    _arrange(event->size().width() > twoColumnsAbove ? 2 : 1);
}

void KeyboardShortcutsSection::_arrange(int columns)
{
    // Most resize events leave the count as it is; without this check each of them would rebuild
    // the table.
    if (columns == _columns)
        return;
    _columns = columns;
    // A new table each time: the categories move over to it, the old one goes.
    auto* table = new QWidget(this);
    auto* row = new QHBoxLayout(table);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(columnGap);
    // With four categories, two columns take rows 0 and 1, then 2 and 3; one column takes all
    // four. An empty list would make this 0, but the loop below then ends before its first step.
    const int perColumn = columns == 2 ? 2 : int(_categories.size());
    for (int first = 0; first < _categories.size(); first += perColumn) {
        auto* column = new QVBoxLayout;
        column->setSpacing(0);
        for (int i = first; i < std::min<int>(first + perColumn, int(_categories.size())); ++i)
            column->addWidget(_categories[i]);
        column->addStretch(1);
        // Attaching the column to the table's layout is what makes the table the parent of the
        // categories in it.
        row->addLayout(column, 1);
    }
    auto* outer = static_cast<QVBoxLayout*>(layout());
    if (_table) {
        outer->removeWidget(_table);
        // By now the categories are children of the new table. Deleting the old one before they
        // had moved would delete them with it and leave dangling pointers in _categories.
        _table->deleteLater();
    }
    _table = table;
    outer->addWidget(_table);
}

// Repeats the split that _arrange makes instead of reading the layouts, so the two must change
// together. With two columns it gives { Navigation, Playback Controls } and { Practice Mode, Other
// }.
QList<QStringList> KeyboardShortcutsSection::columnTitles() const
{
    QList<QStringList> titles;
    const int perColumn = _columns == 2 ? 2 : int(_categories.size());
    for (int first = 0; first < _categories.size(); first += perColumn) {
        QStringList column;
        for (int i = first; i < std::min<int>(first + perColumn, int(_categories.size())); ++i)
            column << _categories[i]->title();
        titles << column;
    }
    return titles;
}

} // namespace quorvel
