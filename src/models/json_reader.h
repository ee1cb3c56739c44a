#pragma once
// Strict reading of JSON objects for the records' readers: every getter checks presence and
// type and throws JsonError naming the full path of the key, so that a reader either builds a
// whole record or nothing. Public readers catch it with readJson() and return a Result.
#include "models/result.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <exception>
#include <optional>
#include <string_view>
#include <type_traits>
#include <functional>

namespace quorvel {

using Json = nlohmann::ordered_json;

// Path of a key inside a document: "movements[1].sections[0].step".
QString jsonPath(const QString& parent, std::string_view key);
QString jsonPath(const QString& parent, qsizetype index);

class JsonError : public std::exception {
public:
    JsonError(QString path, QString message);
    const char* what() const noexcept override { return _what.constData(); }
    // "path: message", or just the message at the root of a document.
    QString text() const;

private:
    QString _path;
    QString _message;
    QByteArray _what;
};

// One JSON object at a known path. Keys that are missing or null count as absent: a required
// getter throws for them, an optional one gives std::nullopt.
class JsonObject {
public:
    // Throws JsonError when value is not an object.
    JsonObject(const Json& value, QString path);

    const QString& path() const { return _path; }
    QString pathOf(std::string_view key) const { return jsonPath(_path, key); }
    // The value under key, or nullptr when it is missing or null.
    const Json* find(std::string_view key) const;
    // The value under key; throws "missing" or "expected <what>" when it is missing or null.
    const Json& require(std::string_view key, const char* what) const;

    QString text(std::string_view key) const;
    std::optional<QString> optionalText(std::string_view key) const;
    // A text that is shown on one line (a title, a composer): one longer than kLongestShownText
    // is cut there and ends in "…", so that no document can make a label of megabytes.
    QString shownText(std::string_view key) const;
    std::optional<QString> optionalShownText(std::string_view key) const;

    // A JSON integer that fits an int; a number with a fraction is rejected.
    int integer(std::string_view key) const;
    std::optional<int> optionalInteger(std::string_view key) const;
    qint64 integer64(std::string_view key) const;

    // Any JSON number, integer or not.
    double number(std::string_view key) const;
    std::optional<double> optionalNumber(std::string_view key) const;

    // A JSON number written with a fraction or exponent; an integer is rejected.
    double real(std::string_view key) const;
    std::optional<double> optionalReal(std::string_view key) const;

    bool boolean(std::string_view key) const;
    std::optional<bool> optionalBoolean(std::string_view key) const;

    // ISO-8601 text.
    QDateTime dateTime(std::string_view key) const;

    std::optional<QStringList> optionalTextList(std::string_view key) const;
    QList<int> integerList(std::string_view key) const;
    std::optional<QList<int>> optionalIntegerList(std::string_view key) const;

    JsonObject object(std::string_view key) const;

    // Element type of a list read with readElement(const Json&, const QString& path).
    template <typename F>
    using ElementOf = std::decay_t<std::invoke_result_t<F, const Json&, const QString&>>;

    // Reads a JSON array at path element by element.
    template <typename F>
    static QList<ElementOf<F>> readList(const Json& value, const QString& path, F readElement)
    {
        if (!value.is_array())
            throw JsonError(path, QStringLiteral("expected array"));
        QList<ElementOf<F>> out;
        out.reserve(qsizetype(value.size()));
        qsizetype index = 0;
        for (const Json& element : value)
            out.append(readElement(element, jsonPath(path, index++)));
        return out;
    }

    template <typename F>
    QList<ElementOf<F>> list(std::string_view key, F readElement) const
    {
        return readList(require(key, "array"), pathOf(key), readElement);
    }

    template <typename F>
    std::optional<QList<ElementOf<F>>> optionalList(std::string_view key, F readElement) const
    {
        const Json* value = find(key);
        if (!value)
            return std::nullopt;
        return readList(*value, pathOf(key), readElement);
    }

private:
    const Json& _value;
    QString _path;
};

// The longest one-line text a document may give for display (see JsonObject::shownText).
inline constexpr qsizetype kLongestShownText = 300;

// Deepest nesting of arrays and objects a JSON text may have: far above any document the
// program reads, and low enough that nothing that walks a value recursively (copies, writers,
// comparisons) can exhaust the stack.
inline constexpr int kMaxJsonDepth = 256;

// Whether a key given twice in one object is an error or the later value wins (as it does for
// the program's own reads: the content service never sends two).
enum class DuplicateKeys { laterWins, refused };

// Parses a whole JSON text. Whatever the bytes, the result is the value or one short line:
// "invalid JSON: …" saying where the text stops being JSON (also for numbers out of range and
// nesting deeper than kMaxJsonDepth), or "<path>: duplicate key" when duplicates are refused.
Result<Json> parseJsonText(const QByteArray& text, DuplicateKeys duplicates = DuplicateKeys::laterWins);

// Element readers for readList.

QString readText(const Json& value, const QString& path);
int readInteger(const Json& value, const QString& path);

// Runs a throwing reader and turns a JsonError into the error of the Result.
template <typename F>
auto readJson(F&& read) -> Result<std::decay_t<decltype(read())>>
{
    try {
        return read();
    } catch (const JsonError& error) {
        return fail(error.text());
    }
}

} // namespace quorvel
