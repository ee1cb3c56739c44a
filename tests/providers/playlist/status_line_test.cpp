// The status line: the message clears two seconds after a dismiss and the error four, and every
// error set is reported, also the same text again.
#include "playlist_fixture.h"

#include <gtest/gtest.h>

using namespace quorvel;
using namespace quorvel::test;

TEST(StatusLine, MessageAndErrorClearThemselves)
{
    PlaylistHarness h;
    PlaylistParts::status(h.provider).setMessage("Ready");
    PlaylistParts::status(h.provider).dismissMessage();
    h.provider.showError("Failed");
    PlaylistParts::status(h.provider).dismissError();
    h.scheduler.advance(1999);
    EXPECT_EQ(h.provider.status().message(), "Ready");
    h.scheduler.advance(1);
    EXPECT_EQ(h.provider.status().message(), "");
    EXPECT_EQ(h.provider.status().error(), "Failed");
    h.scheduler.advance(2000);
    EXPECT_EQ(h.provider.status().error(), "");
}

TEST(StatusLine, EveryErrorIsRaisedAlsoWhenRepeated)
{
    PlaylistHarness h;
    QStringList raised;
    QObject::connect(&h.provider, &PlaylistProvider::errorRaised, [&](const QString& text) { raised.append(text); });
    for (const char* text : { "Failed", "Failed", "" })
        h.provider.showError(text);
    EXPECT_EQ(raised, (QStringList { "Failed", "Failed" }));
}
