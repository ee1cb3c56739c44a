// The JSON reader on large texts made from small inputs: the first three bytes give a count (up
// to 262 144, and at most what makes 4 MB of text), the fourth the form, and the rest is one
// fragment, repeated that many times as the elements of an array or as the members of an object
// (under distinct keys, or under one key given again and again), read with keys given twice
// refused or not. A reader whose time grows faster than its text shows here as a slow input,
// which a run with a short -timeout (scripts/fuzz --slow) reports, as it would have reported the
// reader that scanned a whole array at the end of every object.
#include "../fuzz_support.h"

#include "models/click_data.h"

#include <algorithm>
#include <functional>

using namespace quorvel;

namespace {

constexpr size_t kHeaderBytes = 4;
constexpr quint32 kMostRepeats = 1u << 18;
constexpr qsizetype kLongestText = 4 * 1024 * 1024;

QByteArray repeated(const QByteArray& open, const QByteArray& close, quint32 count,
                    const std::function<QByteArray(quint32)>& element)
{
    QByteArray text = open;
    for (quint32 i = 0; i < count; ++i) {
        if (i > 0)
            text += ',';
        text += element(i);
    }
    return text + close;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < kHeaderBytes)
        return 0;
    const QByteArray fragment = fuzz::bytesOf(data + kHeaderBytes, size - kHeaderBytes);
    quint32 count = (quint32(data[0]) | quint32(data[1]) << 8 | quint32(data[2]) << 16) % (kMostRepeats + 1);
    count = std::min<quint32>(count, quint32(kLongestText / (fragment.size() + 12)));
    const int form = data[3] % 6;
    QByteArray text;
    switch (form / 2) {
    case 0:
        text = repeated("[", "]", count, [&](quint32) { return fragment; });
        break;
    case 1:
        text = repeated("{", "}", count, [&](quint32 i) { return "\"k" + QByteArray::number(i) + "\":" + fragment; });
        break;
    default:
        text = repeated("{", "}", count, [&](quint32) { return "\"k\":" + fragment; });
        break;
    }
    const Result<Json> json = parseJsonText(text, form % 2 ? DuplicateKeys::refused : DuplicateKeys::laterWins);
    if (!json) {
        fuzz::requireOneLine(json.error());
        return 0;
    }
    const Result<QList<ClickData>> clicks = ClickData::listFromJson(*json);
    if (!clicks)
        fuzz::requireOneLine(clicks.error());
    return 0;
}
