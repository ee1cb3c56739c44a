// The library item reader, for answers of the library query and cached score documents.
#include "../fuzz_support.h"

#include "models/library.h"

using namespace quorvel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::checkRecordReader<LibraryItem>(data, size, [](const Json& json) { return LibraryItem::fromJson(json); });
    return 0;
}
