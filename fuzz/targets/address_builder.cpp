// The address builder: slug, path name, section name and layer code (one per line) and tempo
// numbers (the last line, separated by spaces) as a score could hold them. Every address it
// gives has its fixed number of segments below the storage base, and its last segment names a
// safe file; a name that cannot be one segment gives no address at all.
#include "../fuzz_support.h"

#include "services/remote_addresses.h"

#include <QStringList>

using namespace quorvel;

namespace {

const QString base = QStringLiteral("https://storage.example/storage/v1/object/public/");

void checkAddress(const QString& address, int slashes, bool namesValid)
{
    if (!namesValid) {
        fuzz::require(address.isEmpty(), "an unsafe name gives no address");
        return;
    }
    fuzz::require(address.startsWith(base), "addresses lie below the storage base");
    const QString rest = address.mid(base.size());
    fuzz::require(rest.count(u'/') == slashes, "an address has its fixed segments");
    fuzz::require(!rest.contains(u'?') && !rest.contains(u'#') && !rest.contains(u' '), "no query, fragment or space");
    const QString name = RemoteAddresses::segmentText(RemoteAddresses::audioFileName(address));
    fuzz::require(isSafePathComponent(name), "the last segment names a safe file");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QStringList lines = QString::fromUtf8(fuzz::bytesOf(data, size)).split(u'\n');
    auto field = [&](int i) { return i < lines.size() ? lines[i] : QString(); };
    const QString slug = field(0);
    const QString pathName = field(1);
    const QString sectionName = field(2);
    const QString layer = field(3);
    QList<int> tempos;
    for (const QString& number : field(4).split(u' ', Qt::SkipEmptyParts))
        tempos.append(number.toInt());

    const RemoteAddresses addresses(base, QStringLiteral("https://cdn.example/images/p/production/"));
    const bool names = RemoteAddresses::isSegmentName(slug) && RemoteAddresses::isSegmentName(pathName)
        && RemoteAddresses::isSegmentName(sectionName);
    const QStringList files = addresses.setFileList(slug, pathName, 1, tempos, sectionName);
    fuzz::require(names ? files.size() == tempos.size() : files.isEmpty(), "one recording per tempo, or none");
    for (const QString& file : files)
        checkAddress(file, 3, true);
    checkAddress(addresses.getClickDataUrl(slug, pathName, 1, sectionName, tempos.value(0, 60)), 3, names);
    Section section;
    section.name = sectionName;
    section.movementIndex = 1;
    section.defaultTempo = tempos.value(0, 60);
    checkAddress(addresses.getAudioLayerUrl(slug, pathName, section, layer), 5,
                 names && RemoteAddresses::isSegmentName(layer));
    return 0;
}
