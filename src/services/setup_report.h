#pragma once
// A content maker's view of a set-up score: for every section, in score order, each address the
// program will ask the storage and the image CDN for, so that missing files can be found before
// users meet them.
#include "models/json_reader.h"
#include "models/score.h"
#include "services/remote_addresses.h"

namespace quorvel {

// One object per section: "key", "sectionIndex", "tempoRange", "tempoRangeLayers", "fileList",
// "clickDataUrl", "imageUrl" (null without an image) and "layerUrls" (each layer code to its
// recording at the default tempo; {} without layers).
Json setupReport(const Score& score, const RemoteAddresses& addresses);

} // namespace quorvel
