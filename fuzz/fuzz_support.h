#pragma once
// What the fuzz targets share: the input as bytes, and the check that stops a run when a
// promise of the readers is broken (libFuzzer reports the input that broke it).
#include "models/json_reader.h"
#include "models/json_writer.h"
#include "models/path_names.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace quorvel::fuzz {

inline QByteArray bytesOf(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

[[noreturn]] inline void broken(const char* promise)
{
    std::fprintf(stderr, "broken promise: %s\n", promise);
    std::abort();
}

inline void require(bool holds, const char* promise)
{
    if (!holds)
        broken(promise);
}

// An error is one line: what the program shows or logs never spans lines.
inline void requireOneLine(const QString& error)
{
    require(!error.isEmpty() && !error.contains(u'\n'), "an error is one non-empty line");
}

// Whatever a reader accepted, its writer gives JSON that the reader accepts again as the same
// record.
template <typename Record, typename Read>
void requireRoundTrip(const Record& record, Read read)
{
    const QByteArray written = compactJson(record.toJson());
    const Result<Json> again = parseJsonText(written);
    require(again.ok(), "written JSON parses");
    const Result<Record> reread = read(*again);
    require(reread.ok(), "written record reads back");
    require(*reread == record, "written record reads back unchanged");
}

// The whole check of a record read from JSON text: text that is no JSON and JSON that is no
// record are refused in one line; a record read is written back and reads back the same.
template <typename Record, typename Read>
void checkRecordReader(const uint8_t* data, size_t size, Read read)
{
    const Result<Json> json = parseJsonText(bytesOf(data, size));
    if (!json) {
        requireOneLine(json.error());
        return;
    }
    const Result<Record> record = read(*json);
    if (!record) {
        requireOneLine(record.error());
        return;
    }
    requireRoundTrip(*record, read);
}

} // namespace quorvel::fuzz

// The readers log what they refuse; a fuzzer makes them refuse millions of times, so the log is
// silenced (a broken promise still prints its own line).
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) { });
    return 0;
}
