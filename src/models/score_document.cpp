/*
 * Joins JSON text parsing to InitScore reading, returning a parse error before any field is read,
 * and writes a score as compact text.
 */
#include "models/score_document.h"

#include "models/json_writer.h"

namespace quorvel {

Result<InitScore> parseScoreDocument(const QByteArray& text)
{
    const Result<Json> json = parseJsonText(text);
    if (!json)
        return fail(json.error());
    return InitScore::fromJson(*json);
}

QByteArray scoreDocumentText(const InitScore& score)
{
    return compactJson(score.toJson());
}

} // namespace quorvel
