/*
 * Turns a failure kind into the words that end an error message and, separately, decides which
 * kinds make HttpReachability probe the service at once, so a new kind needs a decision in both
 * switches.
 */
#include "platform/http_failure.h"

namespace quorvel {

QString httpFailureReason(HttpFailure failure, int status)
{
    switch (failure) {
    case HttpFailure::none:
        return {};
    case HttpFailure::unreachable:
        return QStringLiteral("the server could not be reached");
    case HttpFailure::connectTimedOut:
        return QStringLiteral("the server did not answer in time");
    case HttpFailure::stalled:
        return QStringLiteral("the server stopped answering");
    case HttpFailure::tooSlow:
        return QStringLiteral("the connection is too slow");
    case HttpFailure::tooLong:
        return QStringLiteral("it took too long");
    case HttpFailure::cut:
        return QStringLiteral("the connection broke off");
    case HttpFailure::secureConnection:
        return QStringLiteral("a secure connection could not be made");
    case HttpFailure::status:
        // The first match wins: 404 gets its own words, 503 becomes a server problem with its
        // number, and what is left, such as 418, counts as refused.
        if (status == 404 || status == 410)
            return QStringLiteral("the server does not have it");
        if (status == 401 || status == 403)
            return QStringLiteral("the server refused access");
        if (status >= 500)
            return QStringLiteral("the server has a problem (error %1)").arg(status);
        return QStringLiteral("the server refused the request (error %1)").arg(status);
    case HttpFailure::unexpectedContent:
        return QStringLiteral("the server sent something else");
    case HttpFailure::localFile:
        return QStringLiteral("it could not be saved on this computer");
    case HttpFailure::cancelled:
        return QStringLiteral("it was cancelled");
    case HttpFailure::closing:
        return QStringLiteral("the program is closing");
    }
    // Reached only by a value outside the enumerators; with no default label above, a compiler can
    // warn about a kind without words.
    return {};
}

bool isConnectionFailure(HttpFailure failure)
{
    switch (failure) {
    case HttpFailure::unreachable:
    case HttpFailure::connectTimedOut:
    case HttpFailure::stalled:
    case HttpFailure::tooSlow:
    case HttpFailure::cut:
    case HttpFailure::secureConnection:
        return true;
    // A status such as 500 shows that the server answered, so it does not count here; nor does a
    // new kind until it is listed above.
    default:
        return false;
    }
}

} // namespace quorvel
