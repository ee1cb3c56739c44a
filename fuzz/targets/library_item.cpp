// The library item reader, for answers of the library query and cached score documents.
#include "../fuzz_support.h"

#include "models/library.h"

using namespace quorvel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Result<Json> json = parseJsonText(fuzz::bytesOf(data, size));
    if (!json) {
        fuzz::requireOneLine(json.error());
        return 0;
    }
    const Result<LibraryItem> item = LibraryItem::fromJson(*json);
    if (!item) {
        fuzz::requireOneLine(item.error());
        return 0;
    }
    fuzz::requireRoundTrip(*item, [](const Json& again) { return LibraryItem::fromJson(again); });
    return 0;
}
