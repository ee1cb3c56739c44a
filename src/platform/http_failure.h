#pragma once
// What went wrong with a request, as a kind a caller can act on and as the words a musician
// reads after what failed: "The score could not be downloaded: the server stopped answering".
#include <QString>

namespace quorvel {

enum class HttpFailure {
    none,
    // No connection: refused, no such host, no network.
    unreachable,
    // The connection was not made, or the request not sent, within the connect time.
    connectTimedOut,
    // Nothing arrived for longer than the no-progress time.
    stalled,
    // Data kept coming, but below the slowest rate allowed.
    tooSlow,
    // The request's overall deadline passed.
    tooLong,
    // The answer broke off or came shorter than it said.
    cut,
    // The secure connection could not be made.
    secureConnection,
    // A whole answer, but not a 200 (the status says which).
    status,
    // The answer came whole but is not what was asked for (a web page instead of a recording).
    unexpectedContent,
    // The received data could not be stored.
    localFile,
    cancelled,
    // The program is closing.
    closing,
};

// The reason in a musician's words, without a capital or a full stop, to follow "… could not
// be …: ". `status` is the HTTP status of a `status` failure.
QString httpFailureReason(HttpFailure failure, int status = 0);

// Whether the failure says the server could not be reached or stopped answering: the
// connection is checked again at once after such a failure.
bool isConnectionFailure(HttpFailure failure);

} // namespace quorvel
