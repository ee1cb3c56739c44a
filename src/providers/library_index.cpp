/*
 * Groups the items in one pass, with a hash from composer name to place in the result, so
 * first-seen order is kept without sorting.
 */
#include "providers/library_index.h"

#include <QHash>

namespace quorvel {

LibraryIndex libraryIndex(const QList<LibraryItem>& items)
{
    LibraryIndex index;
    // Positions rather than pointers, since appending a composer may move the stored ones.
    QHash<QString, qsizetype> positions;
    for (const LibraryItem& item : items) {
        const auto found = positions.constFind(item.composer);
        if (found != positions.cend()) {
            index.composers[*found].scores.append(item);
        } else {
            positions.insert(item.composer, index.composers.size());
            index.composers.append(Composer { item.composer, { item } });
        }
    }
    return index;
}

} // namespace quorvel
