#pragma once
// Turns a score as delivered into the set-up score the program works with: every section gets
// its tempo list, one recording address per tempo, its click track address and its running
// number in the score. Pure computation in one pass; used on opening and after an update.
#include "models/result.h"
#include "models/score.h"
#include "services/remote_addresses.h"

namespace quorvel {

// Fails, naming the section, when a section's tempo pair or step cannot give a tempo list.
Result<Score> setupScore(const InitScore& delivered, const RemoteAddresses& addresses);

} // namespace quorvel
