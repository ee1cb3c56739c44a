#pragma once
// The library grouped by composer for the library grid: composers in the order of their first
// item, each with its scores in library order.
#include "models/library.h"

#include <QList>
#include <QString>

namespace quorvel {

struct Composer {
    // Exactly as the items carry it: names differing only in case are two composers.
    QString name;
    QList<LibraryItem> scores;

    bool operator==(const Composer&) const = default;
};

struct LibraryIndex {
    QList<Composer> composers;

    bool operator==(const LibraryIndex&) const = default;
};

LibraryIndex libraryIndex(const QList<LibraryItem>& items);

} // namespace quorvel
