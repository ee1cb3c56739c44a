// The image asset reference, from a section's image to the address asked for and the file the
// cache keeps: the input is the reference itself, and as JSON a section image object. An
// accepted reference gives one segment below the image base whose name is a safe file.
#include "../fuzz_support.h"

#include "models/section_image.h"
#include "services/remote_addresses.h"

using namespace quorvel;

namespace {

void checkReference(const QString& ref)
{
    const QString base = QStringLiteral("https://cdn.example/images/p/production/");
    const RemoteAddresses addresses(QStringLiteral("https://storage.example/"), base);
    const QString address = addresses.getImageUrl(ref);
    if (address.isEmpty()) {
        fuzz::require(!RemoteAddresses::isSegmentName(RemoteAddresses::imageName(ref)), "only unsafe names are refused");
        return;
    }
    fuzz::require(address.startsWith(base), "images lie below the image base");
    const QString rest = address.mid(base.size());
    fuzz::require(rest.endsWith(QStringLiteral("?w=1536&auto=format")), "the size and format are asked for");
    const QString segment = rest.chopped(19);
    fuzz::require(!segment.contains(u'/') && !segment.contains(u'?') && !segment.contains(u'#'), "one segment");
    fuzz::require(RemoteAddresses::imageFileName(address) == segment, "the cache cuts the segment back out");
    fuzz::require(RemoteAddresses::segmentText(segment) == RemoteAddresses::imageName(ref), "the segment decodes to the name");
    fuzz::require(isSafePathComponent(RemoteAddresses::segmentText(segment)), "the image names a safe file");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    checkReference(QString::fromUtf8(bytes));
    const Result<Json> json = parseJsonText(bytes);
    if (!json)
        return 0;
    const Result<SectionImage> image = SectionImage::fromJson(*json);
    if (!image) {
        fuzz::requireOneLine(image.error());
        return 0;
    }
    fuzz::requireRoundTrip(*image, [](const Json& again) { return SectionImage::fromJson(again); });
    checkReference(image->asset.ref);
    return 0;
}
