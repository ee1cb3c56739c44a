#pragma once
// Opening a score chosen in the library: the sequence that spans the score, library and
// navigation holders, in its fixed order. The library screen's cards, search results and
// recent lists call it; so does the find-score dialog.
#include "models/library.h"
#include "models/score.h"

#include <QCoroTask>

#include <optional>

namespace quorvel {

class LibraryProvider;
class NavigationProvider;
class ScoreProvider;

// Where in the library the score was chosen; it decides how the score screen is shown and
// whether the recent list is written before the sequence ends.
enum class OpenedFrom { grid, search, recentlyUpdated, recentlyAccessed };

struct OpenScoreHolders {
    ScoreProvider& score;
    LibraryProvider& library;
    NavigationProvider& navigation;
};

// 1. the score holder records the item's identifier and revision; 2. the score is opened
// (awaited); 3. the library holder records the identifier as the score screen's score; 4. the
// score screen is shown with the library entry highlighted; 5. the item goes to the front of
// the recently accessed list. A score that cannot be had changes nothing (the score holder
// keeps the score it had, the screen stays, the recent list too) and the score holder tells
// why (ScoreProvider::openRefused); an opening overtaken by another one gives way to it
// quietly. Gives the opened score, if any.
QCoro::Task<std::optional<Score>> openScoreFromLibrary(OpenScoreHolders holders, LibraryItem item, OpenedFrom from);

} // namespace quorvel
