#pragma once
// The rules that turn score and section fields into the addresses of recordings, layer
// recordings, click tracks, page images and installers. Nothing is listed on the storage: every
// address the program asks for is built here from the two service bases.
#include "models/result.h"
#include "models/section.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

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

    // Every name taken from the score (slug, path name, section name, layer code, image
    // reference) becomes exactly one percent-encoded segment of the address, so that no name
    // can change which folder of the storage is asked. A name that is not one safe segment
    // (empty, "." or "..", holding "/" or a control character) is refused with a log line and
    // the builder gives no address (an empty list or text).

    // One recording address per tempo number, in the same order.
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

    // Whether a name can stand as one segment of an address.
    static bool isSegmentName(const QString& name);
    // The name as one percent-encoded segment; nothing (with a log line) when it cannot be one.
    static std::optional<QString> segment(const QString& name);
    // A segment cut from an address, decoded back into the name it was built from: the name the
    // cache stores the file under.
    static QString segmentText(const QString& segment);
    // The file name an image reference stands for ("image-0a1b-64x32-png" gives "0a1b-64x32.png").
    static QString imageName(const QString& imageRef);

    // The recording of the section's chosen tempo (its default tempo when none is chosen); an
    // error when that tempo is not among the section's tempos.
    static Result<QString> getAudioUrl(const Section& section);
    // The text after the last "/" of an address, as it stands (percent-encoded): the name the
    // cache stores the file under.
    static QString audioFileName(const QString& address);
    // The last "/" component of an image address up to its first "?", as it stands.
    static QString imageFileName(const QString& imageUrl);

private:
    QString _storageBase;
    QString _imageCdnBase;
};

} // namespace quorvel
