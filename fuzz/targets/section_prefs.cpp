// The section preference reader, for the preference files of the sections.
#include "../fuzz_support.h"

#include "models/score_user_prefs.h"

using namespace quorvel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::checkRecordReader<SectionPrefs>(data, size, [](const Json& json) { return SectionPrefs::fromJson(json); });
    return 0;
}
