// quorvel-tool check-score refuses, with one line naming the offending key and exit code 1,
// whatever the program would refuse: text that is not JSON of any kind, nesting beyond the
// parser's limit, duplicate keys, names and identifiers that cannot be one path segment, and
// tempos outside the bounds. It never aborts.
#include <QProcess>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

using Json = nlohmann::ordered_json;

// The path is fixed when the test is compiled, so the tool must have been built in that build
// folder before these tests run.
const QString tool = QStringLiteral(QUORVEL_BINARY_DIR "/tools/quorvel-tool/quorvel-tool");

// What one run of the tool left behind. The exit code has no meaning after a crash, which is why
// the refusal tests look at both.
struct Outcome {
    int exitCode = -1;
    bool crashed = false;
    QByteArray out;
    QByteArray err;
};

// Runs the real tool as its own process and hands it the document through standard input, so a
// crash in the parser shows up as an outcome instead of ending the test program.
Outcome checkScore(const QByteArray& document)
{
    QProcess process;
    process.start(tool, { "check-score", "-" });
    process.write(document);
    // Ends the tool's input once the buffered bytes are sent; a tool that reads to the end would
    // otherwise wait until the timeout.
    process.closeWriteChannel();
    // No event loop runs here, so this wait also sends the input and collects both outputs. It is
    // an EXPECT because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(process.waitForFinished(60000));
    return { process.exitCode(), process.exitStatus() == QProcess::CrashExit, process.readAllStandardOutput(),
             process.readAllStandardError() };
}

// A document that passes, and the base of the refusal cases below. They replace single values by
// their path, so the keys they point at must stay, and the reference to the score must stay equal
// to _id. One case also relies on the opening brace being the first character.
const char* const validDocument = R"({
    "_id": "s1", "_rev": "r1", "_updatedAt": "2024-01-02T03:04:05Z", "pathName": "P", "slug": "p",
    "shortTitle": "Short", "composer": "C", "layers": ["s"],
    "movements": [{"score": {"_ref": "s1"}, "index": 1, "_key": "m1", "title": "I", "sections": [
        {"name": "A", "movementIndex": 1, "_key": "k1", "tempoRangeFull": [60, 80], "step": 5,
         "defaultTempo": 70, "tempoMultiplier": 2, "layers": ["s"], "tempoRangeLayers": [60, 70], "layerStep": 5,
         "sectionImage": {"_type": "image", "asset": {"_ref": "image-0a1b2c3d-1920x1080-png"}}}]}]})";

TEST(CheckScoreTool, ValidDocumentIsPrintedInItsCachedForm)
{
    const Outcome outcome = checkScore(validDocument);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
    // The parse throws, and so fails the test, when the output is not JSON.
    EXPECT_EQ(Json::parse(outcome.out.toStdString())["_id"], "s1");
}

TEST(CheckScoreTool, TextThatIsNotAReadableDocumentGivesOneLine)
{
    // A null error means that the wording is left open and only the shape of the answer is
    // checked: exit code 1, no output, one short line.
    struct Case {
        const char* name;
        QByteArray text;
        const char* error; // the whole line, without its newline
    };
    // 1e400 is beyond the largest double, about 1.8e308. In the nesting case, mid(1) drops the
    // valid document's opening brace, so its keys continue the object begun by "about" and the
    // 55000 nested arrays are the only thing to refuse. The last case shows that the path counts
    // elements from zero: the second section is sections[1].
    const Case cases[] = {
        { "number out of range", "[1e400]", "invalid JSON: number out of range: 1e400" },
        { "ten thousand digits", "{\"price\": " + QByteArray(10000, '9') + "}", nullptr },
        { "deep nesting in about",
          "{\"about\": " + QByteArray(55000, '[') + QByteArray(55000, ']') + "," + QByteArray(validDocument).mid(1),
          "invalid JSON: nested deeper than 256 levels" },
        { "duplicate key", R"({"_id": "s1", "_id": "s2"})", "_id: duplicate key" },
        { "duplicate key in a section",
          R"({"movements": [{"sections": [{"name": "A"}, {"name": "A", "step": 1, "step": 2}]}]})",
          "movements[0].sections[1].step: duplicate key" },
    };
    for (const Case& c : cases) {
        const Outcome outcome = checkScore(c.text);
        EXPECT_FALSE(outcome.crashed) << c.name;
        EXPECT_EQ(outcome.exitCode, 1) << c.name;
        EXPECT_TRUE(outcome.out.isEmpty()) << c.name;
        EXPECT_EQ(outcome.err.count('\n'), 1) << c.name << ": " << outcome.err.left(300).toStdString();
        // Keeps the tool from echoing its input: the ten thousand digits alone would break this
        // limit.
        EXPECT_LT(outcome.err.size(), 200) << c.name;
        if (c.error) {
            EXPECT_EQ(outcome.err.trimmed().toStdString(), c.error) << c.name;
        }
    }
}

// Every name and identifier the program turns into a path segment or an address, and every
// tempo bound, is checked the way the program checks it.
TEST(CheckScoreTool, RefusesWhatTheProgramRefusesNamingTheKey)
{
    struct Case {
        const char* pointer;
        Json value;
        const char* error;
    };
    // Built by count, because a literal "a\0b" would end at its zero byte when turned into a
    // string.
    const std::string nul(1, '\0');
    // The range cases fix which fault is named. [0, 2147483647] is reported at element 0, the
    // first one out of bounds; [60, 2000] at element 1, as 60 is allowed; [80, 60] has two allowed
    // tempos, so the order is what is refused.
    const Case cases[] = {
        { "/_id", "", "_id: cannot be one path segment" },
        { "/_id", "..", "_id: cannot be one path segment" },
        { "/_id", "a/b", "_id: cannot be one path segment" },
        { "/slug", "../../../../tmp", "slug: cannot be one path segment" },
        { "/pathName", "../../../../tmp/x", "pathName: cannot be one path segment" },
        { "/pathName", "a" + nul + "b", "pathName: cannot be one path segment" },
        { "/layers/0", "s\n", "layers[0]: cannot be one path segment" },
        { "/movements/0/score/_ref", "s2", "movements[0].score._ref: names another score (s2)" },
        { "/movements/0/sections/0/_key", "", "movements[0].sections[0]._key: cannot be one path segment" },
        { "/movements/0/sections/0/_key", "k\n1", "movements[0].sections[0]._key: cannot be one path segment" },
        { "/movements/0/sections/0/name", ".", "movements[0].sections[0].name: cannot be one path segment" },
        { "/movements/0/sections/0/name", "a/b", "movements[0].sections[0].name: cannot be one path segment" },
        { "/movements/0/sections/0/layers/0", "..", "movements[0].sections[0].layers[0]: cannot be one path segment" },
        { "/movements/0/sections/0/sectionImage/asset/_ref", "image-../../x-png",
          "movements[0].sections[0].sectionImage.asset._ref: cannot be one path segment" },
        { "/movements/0/sections/0/tempoRangeFull", Json::array({ 0, 2147483647 }),
          "movements[0].sections[0].tempoRangeFull[0]: expected a tempo from 10 to 400" },
        { "/movements/0/sections/0/tempoRangeFull", Json::array({ 80, 60 }),
          "movements[0].sections[0].tempoRangeFull: expected [lowest, highest]" },
        { "/movements/0/sections/0/tempoMultiplier", 2147483647,
          "movements[0].sections[0].tempoMultiplier: expected an integer from 1 to 100" },
        { "/movements/0/sections/0/tempoMultiplier", 0,
          "movements[0].sections[0].tempoMultiplier: expected an integer from 1 to 100" },
        { "/movements/0/sections/0/defaultTempo", 100000,
          "movements[0].sections[0].defaultTempo: expected a tempo from 10 to 400" },
        { "/movements/0/sections/0/tempoRangeLayers", Json::array({ 60, 2000 }),
          "movements[0].sections[0].tempoRangeLayers[1]: expected a tempo from 10 to 400" },
    };
    for (const Case& c : cases) {
        // Parsed afresh for each case, so that one bad value does not carry over into the next
        // document.
        Json document = Json::parse(validDocument);
        // A pointer to an absent key would add that key instead of failing, so each pointer has to
        // match the valid document.
        document[Json::json_pointer(c.pointer)] = c.value;
        // dump() escapes control characters, so the newline and the zero byte arrive as valid JSON
        // and are refused as names, not as broken text.
        const Outcome outcome = checkScore(QByteArray::fromStdString(document.dump()));
        EXPECT_FALSE(outcome.crashed) << c.pointer;
        EXPECT_EQ(outcome.exitCode, 1) << c.pointer;
        EXPECT_EQ(outcome.err.trimmed().toStdString(), c.error) << c.pointer;
    }
}

} // namespace
