// The section preference reader, for the preference files of the sections.
#include "../fuzz_support.h"

#include "models/score_user_prefs.h"

using namespace quorvel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Result<Json> json = parseJsonText(fuzz::bytesOf(data, size));
    if (!json) {
        fuzz::requireOneLine(json.error());
        return 0;
    }
    // JSON that parses can still be refused here, for example for its shape, and that error must
    // be one line too.
    const Result<SectionPrefs> prefs = SectionPrefs::fromJson(*json);
    if (!prefs) {
        fuzz::requireOneLine(prefs.error());
        return 0;
    }
    // A difference that SectionPrefs' == sees aborts the run.
    fuzz::requireRoundTrip(*prefs, [](const Json& again) { return SectionPrefs::fromJson(again); });
    return 0;
}
