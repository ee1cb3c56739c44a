#pragma once
// The text of a score document: decoding it into an InitScore and writing it back in the form
// every cached document has (compact UTF-8, the fixed key order).
#include "models/result.h"
#include "models/score.h"

#include <QByteArray>

namespace quorvel {

// Fails with "invalid JSON: …" or with the path of the offending key.
Result<InitScore> parseScoreDocument(const QByteArray& text);

// The compact UTF-8 text InitScore::toJson gives, without a trailing newline.
QByteArray scoreDocumentText(const InitScore& score);

} // namespace quorvel
