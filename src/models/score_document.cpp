#include "models/score_document.h"

#include "models/json_writer.h"

namespace quorvel {

Result<InitScore> parseScoreDocument(const QByteArray& text)
{
    Json json;
    try {
        json = Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& error) {
        // The library's message starts with its own error code in brackets.
        QString message = QString::fromUtf8(error.what());
        message = message.mid(message.indexOf(QStringLiteral("] ")) + 2);
        return fail(QStringLiteral("invalid JSON: ") + message);
    }
    return InitScore::fromJson(json);
}

QByteArray scoreDocumentText(const InitScore& score)
{
    return compactJson(score.toJson());
}

} // namespace quorvel
