// The session file reader: a saved session read back from disk.
#include "../fuzz_support.h"

#include "models/user_session.h"

using namespace quorvel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Result<UserSession> session = parseUserSession(fuzz::bytesOf(data, size));
    if (!session) {
        fuzz::requireOneLine(session.error());
        return 0;
    }
    // The round trip goes through the saved text, so the writer and the parser are tested
    // together.
    const Result<UserSession> again = parseUserSession(userSessionText(*session));
    // This stops the run on failure, so the comparison below reads again only when it holds a
    // session.
    fuzz::require(again.ok(), "a written session reads back");
    fuzz::require(again->sections == session->sections && again->name == session->name
                      && again->scoreId == session->scoreId && again->type == session->type,
                  "a written session reads back unchanged");
    return 0;
}
