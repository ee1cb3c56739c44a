#include "models/json_writer.h"

namespace quorvel {

Json toJsonValue(const QStringList& texts)
{
    Json out = Json::array();
    for (const QString& text : texts)
        out.push_back(text.toStdString());
    return out;
}

Json toJsonValue(const QList<int>& numbers)
{
    Json out = Json::array();
    for (int number : numbers)
        out.push_back(number);
    return out;
}

QByteArray compactJson(const Json& value)
{
    // Invalid UTF-8 cannot come from QString; replacing keeps dump() from throwing regardless.
    return QByteArray::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

} // namespace quorvel
