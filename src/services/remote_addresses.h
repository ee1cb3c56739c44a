#pragma once
// The rules that turn score and section fields into the addresses of recordings, layer
// recordings, click tracks, page images and installers. Nothing is listed on the storage: every
// address the program asks for is built here from the two service bases.
#include "models/result.h"
#include "models/section.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace quorvel {

struct Settings;

class RemoteAddresses {
public:
    RemoteAddresses() = default;
    // Both bases end with "/": the storage base with "/storage/v1/object/public/", the image
    // base with "/images/<project>/production/".
    RemoteAddresses(QString storageBase, QString imageCdnBase);
    explicit RemoteAddresses(const Settings& settings);

    const QString& storageBase() const { return _storageBase; }
    const QString& imageCdnBase() const { return _imageCdnBase; }

    // One recording address per tempo number, in the same order. Components are used as they
    // stand: a section name holding "/" gives extra path components.
    QStringList setFileList(const QString& slug, const QString& pathName, int movementIndex,
                            const QList<int>& tempos, const QString& sectionName) const;
    QString getClickDataUrl(const QString& slug, const QString& pathName, int movementIndex,
                            const QString& sectionName, int tempo) const;
    // The layer recording at the section's layer tempo (its default tempo when none is chosen);
    // the tempo multiplier does not apply to layers.
    QString getAudioLayerUrl(const QString& slug, const QString& pathName, const Section& section,
                             const QString& layerCode) const;
    QString getImageUrl(const QString& imageRef) const;
    // The published installer of a version, in this platform's package kind (".deb", ".dmg").
    QString installerUrl(const QString& onlineVersion) const;

    // The recording of the section's chosen tempo (its default tempo when none is chosen); an
    // error when that tempo is not among the section's tempos.
    static Result<QString> getAudioUrl(const Section& section);
    // The text after the last "/" of an address: the name the cache stores the file under.
    static QString audioFileName(const QString& address);
    // The last "/" component of an image address up to its first "?".
    static QString imageFileName(const QString& imageUrl);

private:
    QString _stem(const QString& pathName, int movementIndex, const QString& sectionName) const;

    QString _storageBase;
    QString _imageCdnBase;
};

} // namespace quorvel
