#pragma once
// Turns a score as delivered into the set-up score the program works with: every section gets
// its tempo list, one recording address per tempo, its click track address and its running
// number in the score. Pure computation in one pass; used on opening and after an update.
#include "models/result.h"
#include "models/score.h"
#include "services/remote_addresses.h"

namespace quorvel {

// Fails, naming the key, when a name cannot be one path segment (checkScoreNames), and, naming
// the section, when its tempo pair, step or multiplier cannot give a tempo list. A movement that
// names another score is left out with a log line; every section's scoreId is the identifier of
// the document itself.
Result<Score> setupScore(const InitScore& delivered, const RemoteAddresses& addresses);

} // namespace quorvel
