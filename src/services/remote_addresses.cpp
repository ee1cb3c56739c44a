#include "services/remote_addresses.h"

#include "platform/app_info.h"
#include "platform/settings.h"

namespace quorvel {

RemoteAddresses::RemoteAddresses(QString storageBase, QString imageCdnBase)
    : _storageBase(std::move(storageBase))
    , _imageCdnBase(std::move(imageCdnBase))
{
}

RemoteAddresses::RemoteAddresses(const Settings& settings)
    : RemoteAddresses(settings.storageBase, settings.imageCdnBase)
{
}

QString RemoteAddresses::_stem(const QString& pathName, int movementIndex, const QString& sectionName) const
{
    return pathName + u'_' + QString::number(movementIndex) + u'_' + sectionName;
}

QStringList RemoteAddresses::setFileList(const QString& slug, const QString& pathName, int movementIndex,
                                         const QList<int>& tempos, const QString& sectionName) const
{
    const QString folder = _storageBase + slug + u'/' + QString::number(movementIndex) + u'/' + sectionName;
    const QString stem = _stem(pathName, movementIndex, sectionName);
    QStringList addresses;
    addresses.reserve(tempos.size());
    for (const int tempo : tempos)
        addresses.append(folder + u'/' + stem + u'_' + QString::number(tempo) + QStringLiteral(".mp3"));
    return addresses;
}

QString RemoteAddresses::getClickDataUrl(const QString& slug, const QString& pathName, int movementIndex,
                                         const QString& sectionName, int tempo) const
{
    return _storageBase + slug + u'/' + QString::number(movementIndex) + QStringLiteral("/CLICKDATA/")
        + _stem(pathName, movementIndex, sectionName) + u'_' + QString::number(tempo) + QStringLiteral(".json");
}

QString RemoteAddresses::getAudioLayerUrl(const QString& slug, const QString& pathName, const Section& section,
                                          const QString& layerCode) const
{
    const int tempo = section.userLayerTempo.value_or(section.defaultTempo);
    // The storage holds layer files under "STEMS//": the doubled slash is part of the address.
    return _storageBase + slug + u'/' + QString::number(section.movementIndex) + u'/' + section.name
        + QStringLiteral("/STEMS//") + _stem(pathName, section.movementIndex, section.name) + u'_'
        + QString::number(tempo) + u'_' + layerCode + QStringLiteral(".mp3");
}

QString RemoteAddresses::getImageUrl(const QString& imageRef) const
{
    QString name = imageRef;
    if (const qsizetype dash = name.lastIndexOf(u'-'); dash >= 0)
        name[dash] = u'.';
    if (const qsizetype prefix = name.indexOf(QStringLiteral("image-")); prefix >= 0)
        name.remove(prefix, 6);
    return _imageCdnBase + name + QStringLiteral("?w=1536&auto=format");
}

QString RemoteAddresses::installerUrl(const QString& onlineVersion) const
{
    // The base ends with "/", so the address holds two slashes before "app_release"; the storage
    // keeps the installers under exactly that address, one package per platform kind.
    return _storageBase + QStringLiteral("/app_release/Quorvel_v") + onlineVersion + installerExtension();
}

Result<QString> RemoteAddresses::getAudioUrl(const Section& section)
{
    const int tempo = section.userTempo.value_or(section.defaultTempo);
    const qsizetype position = section.tempoRange.indexOf(tempo);
    if (position < 0 || position >= section.fileList.size())
        return fail(QStringLiteral("no recording of section %1 at tempo %2").arg(section.name).arg(tempo));
    return section.fileList.at(position);
}

QString RemoteAddresses::audioFileName(const QString& address)
{
    return address.mid(address.lastIndexOf(u'/') + 1);
}

QString RemoteAddresses::imageFileName(const QString& imageUrl)
{
    const QString last = audioFileName(imageUrl);
    const qsizetype query = last.indexOf(u'?');
    return query < 0 ? last : last.left(query);
}

} // namespace quorvel
