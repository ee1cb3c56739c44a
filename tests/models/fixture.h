/*
 * Gives the model tests their input, as raw bytes of a fixture file or as JSON that keeps its key
 * order.
 */
#pragma once
// Loads the test documents beside these tests.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <nlohmann/json.hpp>

namespace quorvel::test {

inline QByteArray readFixture(const QString& name)
{
    QFile file(QStringLiteral(QUORVEL_TEST_DIR "/fixtures/") + name);
    // An unopened file gives empty bytes, not an error.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

inline nlohmann::ordered_json parseJson(const char* text)
{
    return nlohmann::ordered_json::parse(text);
}

} // namespace quorvel::test
