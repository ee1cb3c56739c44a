// The practice log reader, for the practice log files of the scores.
#include "../fuzz_support.h"

#include "models/practice_log.h"

using namespace quorvel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::checkRecordReader<PracticeLog>(data, size, [](const Json& json) { return PracticeLog::fromJson(json); });
    return 0;
}
