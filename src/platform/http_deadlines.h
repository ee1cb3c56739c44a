#pragma once
// How long a request may take, by kind: a connect time, a no-progress time, a slowest rate
// over a window, and an overall deadline per kind of request. The defaults suit a home
// connection and a mobile one alike; the settings file may change them under
// "requestDeadlines" (see applyRequestDeadlines).
#include "models/json_reader.h"

#include <QString>

#include <chrono>

namespace quorvel {

enum class HttpKind {
    query,     // the content service's queries and writes: small answers
    image,     // page images
    recording, // accompaniment and layer recordings, click tracks
    installer, // the application's installer
};

struct HttpDeadlines {
    // From the moment a request may start until it is sent (name lookup, connection, TLS).
    std::chrono::milliseconds connect { 10'000 };
    // Once sent: the longest time without a byte of the answer.
    std::chrono::milliseconds noProgress { 15'000 };
    // Once the answer began: fewer bytes than this rate over the window fail the request.
    qint64 minimumBytesPerSecond = 1024;
    std::chrono::milliseconds rateWindow { 15'000 };
    // From the moment a request may start until its last byte.
    std::chrono::milliseconds query { 30'000 };
    std::chrono::milliseconds image { 60'000 };
    std::chrono::milliseconds recording { 600'000 };
    std::chrono::milliseconds installer { 1'800'000 };

    std::chrono::milliseconds overall(HttpKind kind) const;
    bool operator==(const HttpDeadlines&) const = default;
};

// Reads the settings file's "requestDeadlines" object: whole positive numbers under
// "connectSeconds", "noProgressSeconds", "minimumBytesPerSecond", "rateWindowSeconds",
// "querySeconds", "imageSeconds", "recordingSeconds" and "installerSeconds", each optional.
// Gives an error text naming the key, or an empty text.
QString applyRequestDeadlines(const Json& value, HttpDeadlines& deadlines);

} // namespace quorvel
