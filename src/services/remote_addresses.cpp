/*
 * Builds addresses by joining text: a service base, names that have each passed through segment,
 * then numbers and a fixed ending. The instance builders check every name before joining, so a
 * refused name gives an empty result and not a partial address. The static helpers mostly go the
 * other way and take file names back out of finished addresses. The only state is the two bases,
 * set at construction and merely read afterwards.
 */
#include "services/remote_addresses.h"

#include "models/path_names.h"
#include "platform/app_info.h"
#include "platform/settings.h"

#include <QLoggingCategory>
#include <QUrl>

namespace quorvel {

Q_LOGGING_CATEGORY(lcAddresses, "quorvel.addresses")

bool RemoteAddresses::isSegmentName(const QString& name)
{
    return isSafePathComponent(name);
}

std::optional<QString> RemoteAddresses::segment(const QString& name)
{
    if (!isSegmentName(name)) {
        qCWarning(lcAddresses).noquote() << "refused name as a segment of an address:" << name;
        return std::nullopt;
    }
    // Everything but the unreserved characters is percent-encoded, so no name can add a path
    // segment, a query or a fragment, or be read as a dot segment.
    return QString::fromLatin1(QUrl::toPercentEncoding(name));
}

// Undoes segment: "p%20q" becomes "p q" again.
QString RemoteAddresses::segmentText(const QString& segment)
{
    return QUrl::fromPercentEncoding(segment.toUtf8());
}

RemoteAddresses::RemoteAddresses(QString storageBase, QString imageCdnBase)
    : _storageBase(std::move(storageBase))
    , _imageCdnBase(std::move(imageCdnBase))
{
}

// Copies both bases, so later changes to the settings do not reach this object.
RemoteAddresses::RemoteAddresses(const Settings& settings)
    : RemoteAddresses(settings.storageBase, settings.imageCdnBase)
{
}

QStringList RemoteAddresses::setFileList(const QString& slug, const QString& pathName, int movementIndex,
                                         const QList<int>& tempos, const QString& sectionName) const
{
    // All three names are encoded before the check, so each bad one gets its own log line.
    const auto slugSegment = segment(slug);
    const auto pathSegment = segment(pathName);
    const auto nameSegment = segment(sectionName);
    if (!slugSegment || !pathSegment || !nameSegment)
        return {};
    const QString movement = QString::number(movementIndex);
    // With slug "a-b", path name "p q", movement 2, section "A" and tempo 60, the address is the
    // base followed by "a-b/2/A/p%20q_2_A_60.mp3". The movement and section appear both in the
    // folder and in the file name.
    const QString folder = _storageBase + *slugSegment + u'/' + movement + u'/' + *nameSegment;
    const QString stem = *pathSegment + u'_' + movement + u'_' + *nameSegment;
    QStringList addresses;
    addresses.reserve(tempos.size());
    for (const int tempo : tempos)
        addresses.append(folder + u'/' + stem + u'_' + QString::number(tempo) + QStringLiteral(".mp3"));
    return addresses;
}

QString RemoteAddresses::getClickDataUrl(const QString& slug, const QString& pathName, int movementIndex,
                                         const QString& sectionName, int tempo) const
{
    const auto slugSegment = segment(slug);
    const auto pathSegment = segment(pathName);
    const auto nameSegment = segment(sectionName);
    if (!slugSegment || !pathSegment || !nameSegment)
        return {};
    const QString movement = QString::number(movementIndex);
    // The section has no folder of its own here, only a place in the file name: movement 2,
    // section "A" at tempo 60 gives "2/CLICKDATA/<path name>_2_A_60.json" below the slug.
    return _storageBase + *slugSegment + u'/' + movement + QStringLiteral("/CLICKDATA/") + *pathSegment + u'_' + movement
        + u'_' + *nameSegment + u'_' + QString::number(tempo) + QStringLiteral(".json");
}

QString RemoteAddresses::getAudioLayerUrl(const QString& slug, const QString& pathName, const Section& section,
                                          const QString& layerCode) const
{
    const auto slugSegment = segment(slug);
    const auto pathSegment = segment(pathName);
    const auto nameSegment = segment(section.name);
    const auto layerSegment = segment(layerCode);
    if (!slugSegment || !pathSegment || !nameSegment || !layerSegment)
        return {};
    // The layer tempo is chosen separately from userTempo, which getAudioUrl uses, and it is not
    // looked up in tempoRange.
    const int tempo = section.userLayerTempo.value_or(section.defaultTempo);
    const QString movement = QString::number(section.movementIndex);
    // The storage holds layer files under "STEMS//": the doubled slash is part of the address.
    return _storageBase + *slugSegment + u'/' + movement + u'/' + *nameSegment + QStringLiteral("/STEMS//")
        + *pathSegment + u'_' + movement + u'_' + *nameSegment + u'_' + QString::number(tempo) + u'_' + *layerSegment
        + QStringLiteral(".mp3");
}

QString RemoteAddresses::imageName(const QString& imageRef)
{
    QString name = imageRef;
    // In "image-0a1b-64x32-png" the last dash, at index 16, becomes the dot before the extension;
    // the six characters of "image-" are then cut. A reference without a dash comes back
    // unchanged.
    if (const qsizetype dash = name.lastIndexOf(u'-'); dash >= 0)
        name[dash] = u'.';
    if (const qsizetype prefix = name.indexOf(QStringLiteral("image-")); prefix >= 0)
        name.remove(prefix, 6);
    return name;
}

QString RemoteAddresses::getImageUrl(const QString& imageRef) const
{
    const auto name = segment(imageName(imageRef));
    if (!name)
        return {};
    // The query is added after the encoding, because segment would turn its "?" into "%3F".
    return _imageCdnBase + *name + QStringLiteral("?w=1536&auto=format");
}

QString RemoteAddresses::installerUrl(const QString& onlineVersion) const
{
    // Prefix, version and extension are encoded as one name, so a "/" in the version refuses the
    // whole address.
    const auto file = segment(QStringLiteral("Quorvel_v") + onlineVersion + installerExtension());
    if (!file)
        return {};
    // The base ends with "/", so the address holds two slashes before "app_release"; the storage
    // keeps the installers under exactly that address, one package per platform kind.
    return _storageBase + QStringLiteral("/app_release/") + *file;
}

Result<QString> RemoteAddresses::getAudioUrl(const Section& section)
{
    const int tempo = section.userTempo.value_or(section.defaultTempo);
    // tempoRange and fileList are parallel lists: with tempos 60, 70, 80 and a chosen 70, the
    // position is 1 and the second address is returned. The upper bound matters because fileList
    // can be shorter than the tempos, for instance the empty list setFileList gives for a refused
    // name.
    const qsizetype position = section.tempoRange.indexOf(tempo);
    if (position < 0 || position >= section.fileList.size())
        return fail(QStringLiteral("no recording of section %1 at tempo %2").arg(section.name).arg(tempo));
    return section.fileList.at(position);
}

QString RemoteAddresses::audioFileName(const QString& address)
{
    // Without a "/" lastIndexOf gives -1, so the cut starts at 0 and the whole text is returned.
    return address.mid(address.lastIndexOf(u'/') + 1);
}

QString RemoteAddresses::imageFileName(const QString& imageUrl)
{
    const QString last = audioFileName(imageUrl);
    const qsizetype query = last.indexOf(u'?');
    return query < 0 ? last : last.left(query);
}

} // namespace quorvel
