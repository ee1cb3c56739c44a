/*
 * Keeps typed preferences in an INI file by giving each type a fixed text form. Setters write that
 * form and getters read it back through rawText(), then parse it strictly. Text that does not
 * parse as a boolean, number or list gives a warning and an empty result, while an absent key
 * gives an empty result silently, so callers can apply their own default in both cases. Changes
 * live in QSettings until it writes them out or sync() is called.
 */
#include "platform/preference_store.h"

#include <QJsonArray>
#include <QLocale>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QSettings>
#include <QStandardPaths>

#include <cmath>

namespace quorvel {

Q_LOGGING_CATEGORY(lcPreferences, "quorvel.preferences")

namespace {

// INI files keep every value as text, so each type has one written form: "true"/"false",
// a decimal number, plain text, and for lists a JSON array (QSettings' own list form cannot
// tell an empty list or a one-element list from plain text).
std::optional<QString> rawText(const QSettings& settings, const QString& key)
{
    const QVariant value = settings.value(key);
    // QSettings turns an unquoted value with commas, such as a, b, into a string list. None of the
    // setters writes that form, so it is treated as absent.
    if (!value.isValid() || value.typeId() == QMetaType::QStringList)
        return std::nullopt;
    return value.toString();
}

void warnType(const QString& key, const char* expected)
{
    qCWarning(lcPreferences) << "preference" << key << "ignored: expected" << expected;
}

} // namespace

PreferenceStore::PreferenceStore(const QString& filePath)
    : _settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat))
{
}

// Defined here because the header only declares QSettings, and destroying the unique_ptr needs the
// complete type.
PreferenceStore::~PreferenceStore() = default;

QString PreferenceStore::defaultLocation()
{
    // The generic location does not depend on the application name set in Qt, so the folder is
    // added by hand.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Quorvel/preferences.ini");
}

std::unique_ptr<PreferenceStore> PreferenceStore::unsaved()
{
    // The resource system is read-only: QSettings keeps every change in memory and its writes
    // fail without a trace on disk.
    return std::make_unique<PreferenceStore>(QStringLiteral(":/quorvel/unsaved-preferences.ini"));
}

QString PreferenceStore::filePath() const
{
    return _settings->fileName();
}

bool PreferenceStore::contains(const QString& key) const
{
    return _settings->contains(key);
}

std::optional<bool> PreferenceStore::getBool(const QString& key) const
{
    const auto text = rawText(*_settings, key);
    if (!text)
        return std::nullopt;
    // Only the exact lower-case words count; "1" or "True" is refused with a warning.
    if (*text == QLatin1String("true"))
        return true;
    if (*text == QLatin1String("false"))
        return false;
    warnType(key, "a boolean");
    return std::nullopt;
}

std::optional<double> PreferenceStore::getReal(const QString& key) const
{
    const auto text = rawText(*_settings, key);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const double value = text->toDouble(&ok);
    if (!ok || !std::isfinite(value)) {
        warnType(key, "a number");
        return std::nullopt;
    }
    return value;
}

std::optional<QString> PreferenceStore::getText(const QString& key) const
{
    // Any single value is valid text, so a stored boolean comes back as "true" or "false" without
    // a warning.
    return rawText(*_settings, key);
}

std::optional<QStringList> PreferenceStore::getTextList(const QString& key) const
{
    const auto text = rawText(*_settings, key);
    if (!text)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8(), &error);
    // "[]" is a valid empty list and differs from an absent key, which gives no list at all.
    if (error.error != QJsonParseError::NoError || !document.isArray()) {
        warnType(key, "a list of text");
        return std::nullopt;
    }
    QStringList list;
    for (const QJsonValue& item : document.array()) {
        // One item that is not text rejects the whole list, so ["a", 1] gives nothing rather than
        // just "a".
        if (!item.isString()) {
            warnType(key, "a list of text");
            return std::nullopt;
        }
        list << item.toString();
    }
    return list;
}

void PreferenceStore::setBool(const QString& key, bool value)
{
    _settings->setValue(key, value ? QStringLiteral("true") : QStringLiteral("false"));
}

void PreferenceStore::setReal(const QString& key, double value)
{
    // The shortest form that reads back as the same double: 0.1 is written as "0.1", and no digits
    // are lost for values that need more.
    _settings->setValue(key, QString::number(value, 'g', QLocale::FloatingPointShortest));
}

void PreferenceStore::setText(const QString& key, const QString& value)
{
    _settings->setValue(key, value);
}

void PreferenceStore::setTextList(const QString& key, const QStringList& value)
{
    const QJsonArray array = QJsonArray::fromStringList(value);
    // A list of one item is written as ["a"], so it keeps its brackets and cannot be mistaken for
    // the plain text a.
    _settings->setValue(key, QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact)));
}

void PreferenceStore::remove(const QString& key)
{
    _settings->remove(key);
}

void PreferenceStore::sync()
{
    _settings->sync();
}

} // namespace quorvel
