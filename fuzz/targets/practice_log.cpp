// The practice log reader, for the practice log files of the scores.
#include "../fuzz_support.h"

#include "models/practice_log.h"

using namespace quorvel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Result<Json> json = parseJsonText(fuzz::bytesOf(data, size));
    if (!json) {
        fuzz::requireOneLine(json.error());
        return 0;
    }
    const Result<PracticeLog> log = PracticeLog::fromJson(*json);
    if (!log) {
        fuzz::requireOneLine(log.error());
        return 0;
    }
    fuzz::requireRoundTrip(*log, [](const Json& again) { return PracticeLog::fromJson(again); });
    return 0;
}
