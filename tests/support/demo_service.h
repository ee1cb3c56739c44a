#pragma once
// Lets UI tests reach the local content service that the demo_service CTest fixture started on
// the generated demo catalogue: the program's settings for it. The demo concerto (two movements,
// stems for every section, click tracks and page images) is the score the practice screen's
// tests play.
#include "platform/settings.h"

#include <QFile>
#include <QHash>
#include <QString>

#include <stdexcept>

namespace quorvel::test::demo {

// The demo concerto: "Violin Concerto No. 2" by Henrike Valdmann.
inline const QString concertoId = QStringLiteral("3587be45-6a98-47a4-ad0e-a7cbc43cca0a");

inline const QHash<QString, QString>& environment()
{
    static const QHash<QString, QString> values = [] {
        QFile file(QStringLiteral(QUORVEL_BINARY_DIR "/demo-service.env"));
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("demo-service.env is missing: the demo_service fixture did not start");
        QHash<QString, QString> read;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const qsizetype equals = line.indexOf('=');
            if (equals > 0)
                read.insert(QString::fromUtf8(line.left(equals)), QString::fromUtf8(line.mid(equals + 1)));
        }
        return read;
    }();
    return values;
}

inline Settings settings(const QString& documentsDir)
{
    Settings settings;
    settings.cmsApiBase = environment().value(QStringLiteral("QUORVEL_CMS_API_BASE"));
    settings.storageBase = environment().value(QStringLiteral("QUORVEL_STORAGE_BASE"));
    settings.imageCdnBase = environment().value(QStringLiteral("QUORVEL_IMAGE_CDN_BASE"));
    settings.cmsProjectId = environment().value(QStringLiteral("QUORVEL_CMS_PROJECT_ID"));
    settings.documentsDir = documentsDir;
    return settings;
}

} // namespace quorvel::test::demo
