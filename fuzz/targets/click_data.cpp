// The click track reader: a downloaded or cached list of beats.
#include "../fuzz_support.h"

#include "models/click_data.h"

using namespace quorvel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Bytes that aren't JSON are a normal outcome and end the run with 0, provided the error
    // passes the one-line check.
    const Result<Json> json = parseJsonText(fuzz::bytesOf(data, size));
    if (!json) {
        fuzz::requireOneLine(json.error());
        return 0;
    }
    const Result<QList<ClickData>> clicks = ClickData::listFromJson(*json);
    if (!clicks) {
        fuzz::requireOneLine(clicks.error());
        return 0;
    }
    // Beats are checked singly through ClickData::fromJson, not as a list.
    for (const ClickData& click : *clicks)
        fuzz::requireRoundTrip(click, [](const Json& again) { return ClickData::fromJson(again); });
    return 0;
}
