// The screen reader's news: what the announcer says, never more than once a second, the last
// state winning, read from the events the accessibility bus would carry, in virtual time.
#include "support/accessibility_events.h"

#include "components/announcer.h"
#include "platform/virtual_scheduler.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using test::AccessibilityEvents;

class AnnouncerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(400, 300);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // The announcements as the bus tells them: the name the element has when it is shown.
    QList<std::pair<qint64, QString>> spoken() const
    {
        QList<std::pair<qint64, QString>> said;
        for (const AccessibilityEvents::Event& event : bus.of(&announcer, QAccessible::ObjectShow))
            said << std::pair { event.atMs, event.name };
        return said;
    }

    VirtualScheduler scheduler;
    QWidget window;
    AccessibilityEvents bus { [this] { return scheduler.nowMs(); } };
    Announcer announcer { scheduler, &window };
};

TEST_F(AnnouncerTest, IsANotificationThatIsShownWithEachPieceOfNews)
{
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&announcer)->role(), QAccessible::Notification);
    EXPECT_FALSE(announcer.isVisible()) << "nothing to say yet";
    EXPECT_EQ(announcer.focusPolicy(), Qt::NoFocus);

    announcer.announce(QStringLiteral("playback"), QStringLiteral("Playing A at 96"));
    scheduler.advance(0);
    EXPECT_EQ(spoken(), (QList<std::pair<qint64, QString>> { { 0, QStringLiteral("Playing A at 96") } }));
    EXPECT_EQ(announcer.lastAnnouncement(), QStringLiteral("Playing A at 96"));

    // The same news again is said again: the element is hidden, named and shown once more.
    bus.clear();
    scheduler.advance(2000);
    announcer.announce(QStringLiteral("playback"), QStringLiteral("Playing A at 96"));
    scheduler.advance(0);
    QList<QAccessible::Event> types;
    for (const AccessibilityEvents::Event& event : bus.of(&announcer))
        types << event.type;
    EXPECT_EQ(types, (QList<QAccessible::Event> { QAccessible::ObjectHide, QAccessible::NameChanged, QAccessible::ObjectShow }));
}

TEST_F(AnnouncerTest, SaysAtMostOnceASecondAndTheLastStateOfAKindWins)
{
    struct Step {
        qint64 atMs;
        const char* kind;
        const char* text;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        QList<std::pair<qint64, QString>> said;
    };
    const Case cases[] = {
        { "news in one run of the event loop is one announcement",
          { { 0, "skip", "Skipped B" }, { 0, "playback", "C 1" } }, { { 0, QStringLiteral("Skipped B. C 1") } } },
        { "news within the second waits for it",
          { { 0, "playback", "Playing A at 96" }, { 300, "loop", "Loop on" } },
          { { 0, QStringLiteral("Playing A at 96") }, { 1000, QStringLiteral("Loop on") } } },
        { "three tempo steps in a second: the tempo reached",
          { { 0, "playback", "Playing A at 96" }, { 100, "tempo", "Tempo 100" }, { 400, "tempo", "Tempo 104" },
            { 700, "tempo", "Tempo 108" } },
          { { 0, QStringLiteral("Playing A at 96") }, { 1000, QStringLiteral("Tempo 108") } } },
        { "waiting news of two kinds goes out together in the order it came, a replaced one last",
          { { 0, "playback", "Playing A at 96" }, { 200, "loop", "Loop on" }, { 300, "playback", "Stopped" },
            { 400, "loop", "Loop off" } },
          { { 0, QStringLiteral("Playing A at 96") }, { 1000, QStringLiteral("Stopped. Loop off") } } },
        { "after a quiet second the news is said at once",
          { { 0, "playback", "Playing A at 96" }, { 2500, "playback", "Stopped" } },
          { { 0, QStringLiteral("Playing A at 96") }, { 2500, QStringLiteral("Stopped") } } },
    };
    for (const Case& c : cases) {
        // The clock starts where a running program's may be, far from zero.
        constexpr qint64 start = 86'400'000;
        VirtualScheduler clock(start);
        QWidget window;
        window.show();
        Announcer news(clock, &window);
        QList<std::pair<qint64, QString>> said;
        QObject::connect(&news, &Announcer::announced, [&](const QString& text) { said << std::pair { clock.nowMs() - start, text }; });
        for (const Step& step : c.steps) {
            // Steps at the same time are one run of the event loop.
            if (start + step.atMs > clock.nowMs())
                clock.advanceTo(start + step.atMs);
            news.announce(QString::fromUtf8(step.kind), QString::fromUtf8(step.text));
        }
        clock.advance(5000);
        EXPECT_EQ(said, c.said) << c.name;
    }
}

TEST_F(AnnouncerTest, ThirtySecondsOfFloodCarryOneAnnouncementASecondAtMost)
{
    // A tempo ladder stepping every 100 ms and a section change every 7 s, for 30 s.
    for (qint64 at = 0; at < 30000; at += 100) {
        scheduler.advanceTo(at);
        announcer.announce(QStringLiteral("tempo"), QStringLiteral("Tempo %1").arg(60 + at / 100));
        if (at % 7000 == 0)
            announcer.announce(QStringLiteral("playback"), QStringLiteral("Section %1").arg(at / 7000 + 1));
    }
    scheduler.advance(2000);
    const QList<std::pair<qint64, QString>> said = spoken();
    ASSERT_FALSE(said.isEmpty());
    for (qsizetype i = 1; i < said.size(); ++i)
        EXPECT_GE(said[i].first - said[i - 1].first, 1000) << said[i].second.toStdString();
    EXPECT_LE(said.size(), 31);
    EXPECT_EQ(said.last().second, QStringLiteral("Tempo 359")) << "the state reached is said last";
    int sections = 0;
    for (const auto& [at, text] : said)
        sections += text.contains(QStringLiteral("Section")) ? 1 : 0;
    EXPECT_EQ(sections, 5) << "every section change is said once";
    // Three events per announcement: hidden, named, shown.
    EXPECT_LE(bus.of(&announcer).size(), 3 * said.size());
}

} // namespace
} // namespace quorvel
