#pragma once
// Small stand-ins for the pieces the practice screen borrows from other screens, used where the
// program gives no factory of its own (practice_seams.h): the current section's tempo chips,
// its page with the progress line, and the guide shown while the playlist is empty.
#include "components/practice/practice_seams.h"

namespace quorvel {

// The seams filled with the stand-ins below; the find-score dialog and the session dialogs are
// left empty for the program to fill.
PracticeSeams practiceStandIns();

// "T E M P O S: " and one round chip per tempo of the current section: the tempo in force
// filled, the default ringed, tempos without stems faded while layers are on. A chip sets the
// section's tempo (or every section's, with "Change tempo for all sections" on).
QWidget* makeCurrentSectionTempos(AppContext& app);
// The current section's page at 16:9 with a line over it that runs through the five seconds
// before the next page takes its place, following the heard position.
QWidget* makePageImageProgress(AppContext& app);
// What to do with an empty playlist: the three steps and "back to Library".
QWidget* makeEmptyPlaylistGuide(AppContext& app);

} // namespace quorvel
