/*
 * Offers the library's scores in a drop-down list, with a progress ring in its place while the
 * library loads. Each change of the library runs _update(), which switches the page and rebuilds
 * the entries if they differ. The chosen id is kept apart from the list's index, so it outlives a
 * rebuild.
 */
#include "components/admin/score_selector.h"

#include "components/drop_down_list.h"
#include "components/progress_ring.h"
#include "providers/library_provider.h"
#include "providers/theme_provider.h"
#include "theme/app_colors.h"
#include "theme/constants.h"
#include "theme/fonts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QStackedLayout>

namespace quorvel {

ScoreSelector::ScoreSelector(const ThemeProvider& theme, const LibraryProvider& library, QWidget* parent)
    : QWidget(parent)
    , _library(library)
    , _stack(new QStackedLayout(this))
    , _ring(new ProgressRing(theme))
    , _combo(new DropDownList(theme))
{
    setObjectName(QStringLiteral("scoreSelector"));
    setFixedWidth(400);
    _ring->setValue(std::nullopt);
    auto* ringBox = new QWidget;
    auto* ringLayout = new QHBoxLayout(ringBox);
    ringLayout->setContentsMargins(8, 0, 0, 0);
    ringLayout->addWidget(_ring);
    ringLayout->addStretch(1);
    _stack->addWidget(ringBox);

    _combo->setObjectName(QStringLiteral("scoreSelectorList"));
    _combo->setAccessibleName(QStringLiteral("Score"));
    _combo->setToolTip(QStringLiteral("The score the movement is added to"));
    _combo->setPlaceholderText(QStringLiteral("Choose the score"));
    _combo->setFixedHeight(40);
    _stack->addWidget(_combo);
    // activated comes only from the person's pick, so rebuilding the list or calling
    // setSelectedId() does not emit chosen.
    connect(_combo, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        const QString id = _combo->itemData(index).toString();
        _selected = id;
        emit chosen(id);
    });
    connect(&library, &LibraryProvider::changed, this, &ScoreSelector::_update);
    _update();
}

bool ScoreSelector::isLoading() const
{
    return _stack->currentIndex() == 0;
}

void ScoreSelector::setSelectedId(const std::optional<QString>& id)
{
    _selected = id;
    // An id not in the list gives -1, which selects nothing; _selected still keeps it, so it is
    // selected once a rebuild brings it in.
    _combo->setCurrentIndex(id ? _combo->findData(*id) : -1);
}

void ScoreSelector::_update()
{
    // Done before the early return below, since loading can start or end with the list unchanged.
    _stack->setCurrentIndex(_library.isLoading() ? 0 : 1);
    QList<std::pair<QString, QString>> entries;
    for (const LibraryItem& item : _library.library())
        entries.append({ item.composer + QStringLiteral(" - ") + item.shortTitle, item.id });
    // The counts are compared first, so the loop never asks for an item past the end.
    bool same = entries.size() == _combo->count();
    for (qsizetype i = 0; same && i < entries.size(); ++i)
        same = _combo->itemText(int(i)) == entries[i].first && _combo->itemData(int(i)).toString() == entries[i].second;
    if (same)
        return;
    // Rebuilt only when the list changed, so that an open list is not closed by other changes.
    _combo->clear();
    for (const auto& [label, id] : std::as_const(entries))
        _combo->addItem(label, id);
    // Clearing the list lost its current index, so the remembered id is looked up again.
    setSelectedId(_selected);
}

} // namespace quorvel
