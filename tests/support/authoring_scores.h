#pragma once
// Scores of their own for the tests of the authoring writes, made in the local content service
// through its mutation interface: each test writes into a score no other test touches, so that
// tests running side by side cannot see each other's movements. Private (complete 0), so they
// never show in a library. Also movement folders with real page images on disk.
#include "support/content_service.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QUuid>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace quorvel::test::authoring {

using OrderedJson = nlohmann::ordered_json;

inline service::Response postMutations(const OrderedJson& mutations, const QString& query = {})
{
    QNetworkRequest request = service::authorised(QStringLiteral("/v2024-12-20/data/mutate/production") + query,
                                                  QByteArrayLiteral("application/json"));
    return service::send("POST", request, QByteArray::fromStdString(OrderedJson { { "mutations", mutations } }.dump()));
}

// A score with one movement of one section, published and (unless `withDraft` is false) with a
// draft that equals it. Gives its id.
inline QString createScratchScore(const QString& label, bool withDraft = true)
{
    const QString id = QStringLiteral("score-authoring-%1-%2").arg(label, QUuid::createUuid().toString(QUuid::Id128).left(12));
    const std::string ref = id.toStdString();
    OrderedJson section = { { "_key", "sec-1" }, { "_type", "section" }, { "name", "A" }, { "movementIndex", 1 },
                            { "tempoRangeFull", { 60, 70 } }, { "step", 5 }, { "defaultTempo", 60 } };
    OrderedJson movement = { { "_key", "mv-1" }, { "_type", "movement" }, { "score", { { "_type", "reference" }, { "_ref", ref } } },
                             { "index", 1 }, { "title", "I. Allegro" }, { "sections", OrderedJson::array({ section }) } };
    OrderedJson doc = { { "_id", ref }, { "_type", "score" }, { "title", "Authoring " + label.toStdString() },
                        { "shortTitle", "Authoring" }, { "composer", "Tests" }, { "pathName", "AuthoringTests" },
                        { "slug", { { "_type", "slug" }, { "current", "authoring-tests" } } }, { "complete", 0 },
                        { "private", true }, { "movements", OrderedJson::array({ movement }) } };
    OrderedJson mutations = OrderedJson::array({ OrderedJson { { "createOrReplace", doc } } });
    if (withDraft) {
        OrderedJson draft = doc;
        draft["_id"] = "drafts." + ref;
        mutations.push_back(OrderedJson { { "createOrReplace", draft } });
    }
    const service::Response created = postMutations(mutations);
    EXPECT_EQ(created.status, 200) << created.body.toStdString();
    return id;
}

// A document as the service holds it now (drafts too), or null.
inline OrderedJson documentById(const QString& id)
{
    const QString text = QStringLiteral("*[_id == \"%1\"][0]").arg(id);
    QNetworkRequest request(service::url(QStringLiteral("/v2024-12-20/data/query/production?query=")
                                         + QString::fromUtf8(QUrl::toPercentEncoding(text))));
    request.setRawHeader("Authorization", "Bearer " + service::token().toUtf8());
    return OrderedJson::parse(service::send("GET", request).body.toStdString()).at("result");
}

// A PNG of `width` × `height` in a colour no other test uses, so its upload is its own.
inline QByteArray writeUniquePng(const QString& path, int width = 40, int height = 20)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(width, height, QImage::Format_RGB32);
    const QUuid unique = QUuid::createUuid();
    image.fill(QColor::fromRgb(unique.data1 & 0xffffff));
    image.setPixel(0, 0, unique.data2 | (quint32(unique.data3) << 16));
    EXPECT_TRUE(image.save(path, "PNG"));
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QString sha1Of(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

// The requests the service recorded under `path` whose recorded body holds `text`.
inline QList<QJsonObject> requestsWithBody(const QString& path, const QString& text)
{
    QList<QJsonObject> found;
    for (const QJsonValue& value : service::requests(path)) {
        const QJsonObject request = value.toObject();
        if (request.value(QStringLiteral("path")).toString() == path
            && request.value(QStringLiteral("body")).toString().contains(text))
            found.append(request);
    }
    return found;
}

// The upload requests whose bytes have this SHA-1.
inline QList<QJsonObject> uploadsOf(const QString& sha1)
{
    QList<QJsonObject> found;
    for (const QJsonValue& value : service::requests(QStringLiteral("/v2024-12-20/assets/images/production"))) {
        if (value.toObject().value(QStringLiteral("bodySha1")).toString() == sha1)
            found.append(value.toObject());
    }
    return found;
}

// The movement of a score document with the key, or null.
inline const OrderedJson* movementWithKey(const OrderedJson& score, const QString& key)
{
    if (score.is_null())
        return nullptr;
    for (const OrderedJson& found : score.at("movements"))
        if (found.at("_key") == key.toStdString())
            return &found;
    return nullptr;
}

} // namespace quorvel::test::authoring
