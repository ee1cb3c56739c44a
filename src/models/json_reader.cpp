/*
 * Turns bytes into JSON values and JSON values into typed fields, in two separate stages.
 * parseJsonText runs the library's parser with ParseWatch as its callback and converts what is
 * thrown into a failed Result. JsonObject then wraps one object; its getters fetch a value through
 * find or require and pass it, with its path, to a free read function that checks the type.
 * Failures in this second stage travel as JsonError until a caller catches them. JsonObject holds
 * a reference, so the parsed document must outlive it and the objects taken from it.
 */
#include "models/json_reader.h"

#include "models/iso_date_time.h"

#include <limits>
#include <set>
#include <string>
#include <vector>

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

// The bytes are kept in a member because what() returns a pointer into them. They are built by
// text(), which reads the path and the message, so both must stay declared before _what in the
// class.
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
    // Uses the member, since the path parameter has already been moved from.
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

// The two failures read differently: without "step" the error is "step: missing", with a null it
// is "step: expected integer".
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
    // The library stores 5.0 as a floating-point number, so it is refused here although it has no
    // fraction. An integer too long for 64 bits is stored that way too and gets this same message,
    // not the range one.
    if (!value.is_number_integer())
        throw JsonError(path, QStringLiteral("expected integer"));
    // Parsed integers without a minus sign are held as unsigned, so they are compared in that
    // type: 2147483648 is refused here, -2147483649 by the signed check below. Reading a huge
    // unsigned value as signed first could turn it negative and let it pass the upper limit.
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
    // Only the unsigned form can exceed the result type, from 9223372036854775808 upwards; a
    // signed value already fits.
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
    // The way the number is written decides: 90.0 and 9e1 pass, 90 does not.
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

// Only absence is forgiven: a present value of the wrong type still throws, and the same holds for
// the other optional getters.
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
    // Three failures are told apart: a missing key gives "missing", a number gives "expected
    // text", and null or unparsable text gives "expected ISO-8601 date-time".
    const QString text = readText(require(key, "ISO-8601 date-time"), pathOf(key));
    const std::optional<QDateTime> time = parseIsoDateTime(text);
    if (!time)
        throw JsonError(pathOf(key), QStringLiteral("expected ISO-8601 date-time"));
    return *time;
}

QStringList JsonObject::textList(std::string_view key) const
{
    // The reader is called with each element's own path, so a bad second entry under "layers"
    // gives "layers[1]: expected text". A null entry is an error too, even in the optional
    // variant.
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
    // The child takes over the full path, so errors found deeper still name the way from the root.
    return JsonObject(require(key, "object"), pathOf(key));
}

std::optional<JsonObject> JsonObject::optionalObject(std::string_view key) const
{
    const Json* value = find(key);
    return value ? std::optional(JsonObject(*value, pathOf(key))) : std::nullopt;
}

namespace {

// Thrown from the parser's callback to stop at the first level too deep; it carries nothing
// because the message is always the same.
struct NestedTooDeep { };

// Follows the parser through the text: refuses nesting beyond kMaxJsonDepth before the level is
// built, and, when asked, a key given twice in one object, naming its path.
class ParseWatch {
public:
    explicit ParseWatch(DuplicateKeys duplicates) : _checkDuplicates(duplicates == DuplicateKeys::refused) { }

    // The library calls this for each parsing event, and returning true keeps the value. The depth
    // argument is ignored because the stack of open levels gives the depth as well as the keys and
    // indexes needed for a path.
    bool operator()(int, Json::parse_event_t event, Json& parsed)
    {
        switch (event) {
        case Json::parse_event_t::object_start:
        case Json::parse_event_t::array_start:
            // With 256 levels open, the start of the 257th throws.
            if (_levels.size() >= size_t(kMaxJsonDepth))
                throw NestedTooDeep {};
            _levels.push_back(Level { event == Json::parse_event_t::array_start, 0, {}, {} });
            break;
        case Json::parse_event_t::key:
            // When later keys win, no keys are stored; the level's key then stays empty, which is
            // harmless because only the duplicate error asks for a path.
            if (_checkDuplicates && !_levels.empty()) {
                Level& level = _levels.back();
                level.key = parsed.get_ref<const std::string&>();
                // In {"a":[{"b":1},{"b":1,"b":2}]} the second object starts with an empty set, so
                // its first "b" is accepted and the next one fails to insert. The levels then hold
                // key a, index 1 and key b, giving "a[1].b".
                if (!level.keys.insert(level.key).second)
                    throw JsonError(_path(), QStringLiteral("duplicate key"));
            }
            break;
        case Json::parse_event_t::object_end:
        case Json::parse_event_t::array_end:
            if (!_levels.empty())
                _levels.pop_back();
            // Must follow the pop: the finished container counts as an element of the array around
            // it, not of itself.
            _elementDone();
            break;
        case Json::parse_event_t::value:
            _elementDone();
            break;
        }
        return true;
    }

private:
    struct Level {
        bool array = false;
        qsizetype index = 0;
        std::string key;
        std::set<std::string> keys;
    };

    // Moves an enclosing array on to its next index. Inside an object nothing changes, since the
    // position there is given by the key.
    void _elementDone()
    {
        if (!_levels.empty() && _levels.back().array)
            ++_levels.back().index;
    }

    QString _path() const
    {
        QString path;
        // Runs from the outermost level inwards, each step extending the path built so far.
        for (const Level& level : _levels)
            path = level.array ? jsonPath(path, level.index) : jsonPath(path, level.key);
        return path;
    }

    bool _checkDuplicates;
    std::vector<Level> _levels;
};

// A token quoted in the library's message ('…') is cut down, so that a number of ten thousand
// digits or a long unterminated text still gives a short line.
QString shortenQuoted(QString message)
{
    constexpr qsizetype kLongest = 24;
    const qsizetype open = message.indexOf(u'\'');
    // The last quote is taken, not the next one, because the quoted token may itself contain
    // quotes.
    const qsizetype close = message.lastIndexOf(u'\'');
    // A token of 24 characters stays whole; one of 30 keeps its first 24, then the ellipsis and
    // the closing quote. With no quote, or just one, the message is left as it is.
    if (open >= 0 && close > open + kLongest + 1)
        message = message.left(open + 1 + kLongest) + QStringLiteral("…") + message.mid(close);
    return message;
}

QString oneLine(QString message)
{
    constexpr qsizetype kLongest = 150;
    message.replace(u'\n', u' ');
    message.replace(u'\r', u' ');
    // The ellipsis counts towards the limit: 149 characters are kept and it makes the 150th.
    if (message.size() > kLongest)
        message = message.left(kLongest - 1) + QStringLiteral("…");
    return message;
}

} // namespace

Result<Json> parseJsonText(const QByteArray& text, DuplicateKeys duplicates)
{
    const QString prefix = QStringLiteral("invalid JSON: ");
    // Exceptions thrown by the callback pass through the parser to these handlers. The
    // out_of_range handler must stand before the one for Json::exception, its base class, which
    // would otherwise take the error.
    try {
        return Json::parse(text.begin(), text.end(), ParseWatch(duplicates));
    } catch (const NestedTooDeep&) {
        return fail(prefix + QStringLiteral("nested deeper than %1 levels").arg(kMaxJsonDepth));
    } catch (const JsonError& error) {
        // Has no "invalid JSON" prefix, as a repeated key is still valid syntax. The path holds
        // keys from the text, which may be long or contain line breaks, hence oneLine.
        return fail(oneLine(error.text()));
    } catch (const Json::out_of_range& error) {
        // The only range error the parser raises: a number beyond the range of a double.
        const QString message = QString::fromUtf8(error.what());
        const qsizetype open = message.indexOf(u'\'');
        const QString number = open >= 0 ? message.mid(open) : QString();
        QString quoted = shortenQuoted(number);
        // Drops the surrounding quotes, which survive shortening, so '1e999' ends the message as
        // plain 1e999.
        if (quoted.size() >= 2 && quoted.startsWith(u'\'') && quoted.endsWith(u'\''))
            quoted = quoted.mid(1, quoted.size() - 2);
        return fail(oneLine(prefix + QStringLiteral("number out of range: ") + quoted));
    } catch (const Json::exception& error) {
        // The library's message starts with its own error code in brackets.
        QString message = QString::fromUtf8(error.what());
        message = message.mid(message.indexOf(QStringLiteral("] ")) + 2);
        return fail(oneLine(prefix + shortenQuoted(message)));
    }
}

} // namespace quorvel
