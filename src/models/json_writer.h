#pragma once
// Small helpers for the records' writers: text as UTF-8 JSON strings and absent values as null.
#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>

namespace quorvel {

using Json = nlohmann::ordered_json;

inline Json toJsonValue(const QString& text) { return text.toStdString(); }
inline Json toJsonValue(int number) { return number; }
inline Json toJsonValue(qint64 number) { return number; }
inline Json toJsonValue(double number) { return number; }
inline Json toJsonValue(bool flag) { return flag; }
Json toJsonValue(const QStringList& texts);
Json toJsonValue(const QList<int>& numbers);

template <typename T>
Json toJsonValue(const std::optional<T>& value)
{
    return value ? toJsonValue(*value) : Json(nullptr);
}

// The compact UTF-8 text of a document, as every file is written.
QByteArray compactJson(const Json& value);

} // namespace quorvel
