#include "models/json_reader.h"

#include "models/iso_date_time.h"

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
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

namespace {

QString cutForDisplay(QString text)
{
    if (text.size() > kLongestShownText)
        text = text.left(kLongestShownText - 1) + QStringLiteral("…");
    return text;
}

} // namespace

QString JsonObject::shownText(std::string_view key) const
{
    return cutForDisplay(text(key));
}

std::optional<QString> JsonObject::optionalShownText(std::string_view key) const
{
    std::optional<QString> value = optionalText(key);
    if (value)
        value = cutForDisplay(std::move(*value));
    return value;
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

namespace {

// Thrown from the builder to stop at the first level too deep; it carries nothing because the
// message is always the same.
struct NestedTooDeep { };

// Builds the value from the parser's events in one pass, in time linear in the text: refuses
// nesting beyond kMaxJsonDepth before the level is built, and, when asked, a key given twice in
// one object, naming its path. Each object keeps its keys findable in constant time once it
// grows beyond a few, so an object of a million keys is no slower per key than one of three
// (the ordered map the value is held in searches its keys one by one).
class JsonBuilder {
    // The ordered map is a list of members underneath; its own lookups search it key by key.
    using Members = std::vector<Json::object_t::value_type>;
    static Members& membersOf(Json& object) { return static_cast<Members&>(object.get_ref<Json::object_t&>()); }

public:
    explicit JsonBuilder(DuplicateKeys duplicates) : _refuseDuplicates(duplicates == DuplicateKeys::refused) { }

    Json take() { return std::move(_root); }

    bool null() { return _place(Json(nullptr)); }
    bool boolean(bool value) { return _place(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return _place(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return _place(Json(value)); }
    bool number_float(Json::number_float_t value, const Json::string_t&) { return _place(Json(value)); }
    bool string(Json::string_t& value) { return _place(Json(std::move(value))); }
    bool binary(Json::binary_t& value) { return _place(Json::binary(std::move(value))); }

    bool start_object(std::size_t) { return _open(Json::object()); }
    bool start_array(std::size_t) { return _open(Json::array()); }
    bool end_object() { return _close(); }
    bool end_array() { return _close(); }

    bool key(Json::string_t& name)
    {
        Level& level = _levels.back();
        level.key = std::move(name);
        const std::optional<std::size_t> earlier = _find(level, membersOf(*level.value));
        if (earlier && _refuseDuplicates)
            throw JsonError(_path(), QStringLiteral("duplicate key"));
        level.duplicateOf = earlier;
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error)
    {
        // The parser's own exception, thrown as the kind it is, as its DOM parser does.
        switch ((error.id / 100) % 100) {
        case 1:
            throw *static_cast<const nlohmann::detail::parse_error*>(&error);
        case 4:
            throw *static_cast<const nlohmann::detail::out_of_range*>(&error);
        case 2:
            throw *static_cast<const nlohmann::detail::invalid_iterator*>(&error);
        case 3:
            throw *static_cast<const nlohmann::detail::type_error*>(&error);
        default:
            throw *static_cast<const nlohmann::detail::other_error*>(&error);
        }
    }

private:
    // Objects with more keys than this look theirs up in an index instead of one by one.
    static constexpr std::size_t kScannedKeys = 16;

    struct Level {
        Json* value = nullptr;
        // The key of the member being read (objects only).
        std::string key;
        // Where that key stood already, when it was given before.
        std::optional<std::size_t> duplicateOf;
        // Key to position, once the object has more than kScannedKeys members.
        std::unique_ptr<std::unordered_map<std::string, std::size_t>> index;
    };

    std::optional<std::size_t> _find(Level& level, const Members& members) const
    {
        if (!level.index && members.size() <= kScannedKeys) {
            for (std::size_t i = 0; i < members.size(); ++i) {
                if (members[i].first == level.key)
                    return i;
            }
            return std::nullopt;
        }
        if (!level.index) {
            level.index = std::make_unique<std::unordered_map<std::string, std::size_t>>();
            for (std::size_t i = 0; i < members.size(); ++i)
                level.index->emplace(members[i].first, i);
        }
        const auto found = level.index->find(level.key);
        return found == level.index->end() ? std::nullopt : std::optional(found->second);
    }

    // Puts a value where the text has it: the root, the next element of an array, or the member
    // of the key just read (replacing the earlier one of a key given twice, where it stood).
    Json* _insert(Json&& value)
    {
        if (_levels.empty()) {
            _root = std::move(value);
            return &_root;
        }
        Level& level = _levels.back();
        if (level.value->is_array()) {
            auto& elements = level.value->get_ref<Json::array_t&>();
            elements.push_back(std::move(value));
            return &elements.back();
        }
        Members& list = membersOf(*level.value);
        if (level.duplicateOf) {
            Json& member = list[*level.duplicateOf].second;
            member = std::move(value);
            return &member;
        }
        // Straight onto the map's own list: its emplace would search every key again.
        list.emplace_back(level.key, std::move(value));
        if (level.index)
            level.index->emplace(level.key, list.size() - 1);
        return &list.back().second;
    }

    bool _place(Json&& value)
    {
        _insert(std::move(value));
        return true;
    }

    bool _open(Json&& container)
    {
        if (_levels.size() >= std::size_t(kMaxJsonDepth))
            throw NestedTooDeep {};
        Json* placed = _insert(std::move(container));
        _levels.push_back(Level { placed, {}, std::nullopt, nullptr });
        return true;
    }

    bool _close()
    {
        _levels.pop_back();
        return true;
    }

    QString _path() const
    {
        QString path;
        for (const Level& level : _levels) {
            if (level.value->is_array())
                path = jsonPath(path, qsizetype(level.value->size()) - 1);
            else
                path = jsonPath(path, level.key);
        }
        return path;
    }

    bool _refuseDuplicates;
    Json _root;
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
    try {
        JsonBuilder builder(duplicates);
        Json::sax_parse(text.begin(), text.end(), &builder);
        return builder.take();
    } catch (const NestedTooDeep&) {
        return fail(prefix + QStringLiteral("nested deeper than %1 levels").arg(kMaxJsonDepth));
    } catch (const JsonError& error) {
        return fail(oneLine(error.text()));
    } catch (const Json::out_of_range& error) {
        // The only range error the parser raises: a number beyond the range of a double.
        const QString message = QString::fromUtf8(error.what());
        const qsizetype open = message.indexOf(u'\'');
        const QString number = open >= 0 ? message.mid(open) : QString();
        QString quoted = shortenQuoted(number);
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
