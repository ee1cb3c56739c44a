#include "models/json_reader.h"

#include "models/iso_date_time.h"

#include <limits>

namespace quorvel {

QString jsonPath(const QString& parent, std::string_view key)
{
    const QString name = QString::fromUtf8(key.data(), qsizetype(key.size()));
    return parent.isEmpty() ? name : parent + u'.' + name;
}

QString jsonPath(const QString& parent, qsizetype index)
{
    return parent + u'[' + QString::number(index) + u']';
}

JsonError::JsonError(QString path, QString message)
    : _path(std::move(path))
    , _message(std::move(message))
    , _what(text().toUtf8())
{
}

QString JsonError::text() const
{
    return _path.isEmpty() ? _message : _path + QStringLiteral(": ") + _message;
}

JsonObject::JsonObject(const Json& value, QString path)
    : _value(value)
    , _path(std::move(path))
{
    if (!_value.is_object())
        throw JsonError(_path, QStringLiteral("expected object"));
}

const Json* JsonObject::find(std::string_view key) const
{
    const auto found = _value.find(key);
    if (found == _value.end() || found->is_null())
        return nullptr;
    return &*found;
}

const Json& JsonObject::require(std::string_view key, const char* what) const
{
    const auto found = _value.find(key);
    if (found == _value.end())
        throw JsonError(pathOf(key), QStringLiteral("missing"));
    if (found->is_null())
        throw JsonError(pathOf(key), QStringLiteral("expected %1").arg(QLatin1String(what)));
    return *found;
}

QString readText(const Json& value, const QString& path)
{
    if (!value.is_string())
        throw JsonError(path, QStringLiteral("expected text"));
    return QString::fromStdString(value.get_ref<const std::string&>());
}

int readInteger(const Json& value, const QString& path)
{
    if (!value.is_number_integer())
        throw JsonError(path, QStringLiteral("expected integer"));
    if (value.is_number_unsigned()) {
        if (value.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<int>::max()))
            throw JsonError(path, QStringLiteral("integer out of range"));
        return int(value.get<std::uint64_t>());
    }
    const std::int64_t number = value.get<std::int64_t>();
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        throw JsonError(path, QStringLiteral("integer out of range"));
    return int(number);
}

namespace {

qint64 readInteger64(const Json& value, const QString& path)
{
    if (!value.is_number_integer())
        throw JsonError(path, QStringLiteral("expected integer"));
    if (value.is_number_unsigned()
        && value.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max()))
        throw JsonError(path, QStringLiteral("integer out of range"));
    return value.get<qint64>();
}

double readNumber(const Json& value, const QString& path)
{
    if (!value.is_number())
        throw JsonError(path, QStringLiteral("expected number"));
    return value.get<double>();
}

double readReal(const Json& value, const QString& path)
{
    if (!value.is_number_float())
        throw JsonError(path, QStringLiteral("expected real"));
    return value.get<double>();
}

bool readBoolean(const Json& value, const QString& path)
{
    if (!value.is_boolean())
        throw JsonError(path, QStringLiteral("expected boolean"));
    return value.get<bool>();
}

} // namespace

QString JsonObject::text(std::string_view key) const
{
    return readText(require(key, "text"), pathOf(key));
}

std::optional<QString> JsonObject::optionalText(std::string_view key) const
{
    const Json* value = find(key);
    return value ? std::optional(readText(*value, pathOf(key))) : std::nullopt;
}

int JsonObject::integer(std::string_view key) const
{
    return readInteger(require(key, "integer"), pathOf(key));
}

std::optional<int> JsonObject::optionalInteger(std::string_view key) const
{
    const Json* value = find(key);
    return value ? std::optional(readInteger(*value, pathOf(key))) : std::nullopt;
}

qint64 JsonObject::integer64(std::string_view key) const
{
    return readInteger64(require(key, "integer"), pathOf(key));
}

double JsonObject::number(std::string_view key) const
{
    return readNumber(require(key, "number"), pathOf(key));
}

std::optional<double> JsonObject::optionalNumber(std::string_view key) const
{
    const Json* value = find(key);
    return value ? std::optional(readNumber(*value, pathOf(key))) : std::nullopt;
}

double JsonObject::real(std::string_view key) const
{
    return readReal(require(key, "real"), pathOf(key));
}

std::optional<double> JsonObject::optionalReal(std::string_view key) const
{
    const Json* value = find(key);
    return value ? std::optional(readReal(*value, pathOf(key))) : std::nullopt;
}

bool JsonObject::boolean(std::string_view key) const
{
    return readBoolean(require(key, "boolean"), pathOf(key));
}

std::optional<bool> JsonObject::optionalBoolean(std::string_view key) const
{
    const Json* value = find(key);
    return value ? std::optional(readBoolean(*value, pathOf(key))) : std::nullopt;
}

QDateTime JsonObject::dateTime(std::string_view key) const
{
    const QString text = readText(require(key, "ISO-8601 date-time"), pathOf(key));
    const std::optional<QDateTime> time = parseIsoDateTime(text);
    if (!time)
        throw JsonError(pathOf(key), QStringLiteral("expected ISO-8601 date-time"));
    return *time;
}

QStringList JsonObject::textList(std::string_view key) const
{
    return list(key, readText);
}

std::optional<QStringList> JsonObject::optionalTextList(std::string_view key) const
{
    return optionalList(key, readText);
}

QList<int> JsonObject::integerList(std::string_view key) const
{
    return list(key, readInteger);
}

std::optional<QList<int>> JsonObject::optionalIntegerList(std::string_view key) const
{
    return optionalList(key, readInteger);
}

JsonObject JsonObject::object(std::string_view key) const
{
    return JsonObject(require(key, "object"), pathOf(key));
}

std::optional<JsonObject> JsonObject::optionalObject(std::string_view key) const
{
    const Json* value = find(key);
    return value ? std::optional(JsonObject(*value, pathOf(key))) : std::nullopt;
}

Result<Json> parseJsonText(const QByteArray& text)
{
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& error) {
        // The library's message starts with its own error code in brackets.
        QString message = QString::fromUtf8(error.what());
        message = message.mid(message.indexOf(QStringLiteral("] ")) + 2);
        return fail(QStringLiteral("invalid JSON: ") + message);
    }
}

} // namespace quorvel
