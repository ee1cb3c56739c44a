#pragma once
// A small score document for the action tests, cached by the tests so that the score holder opens
// it without a network: three movements, m1 (a1, a2), m2 (b1) and m3 (c1, c2); section a1 has
// three layers and layer tempos 60 to 70 in steps of 2.
#include "models/score.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace quorvel {

inline Json sectionJson(const char* key, int movementIndex, Json extra = Json::object())
{
    Json json = { { "name", key }, { "movementIndex", movementIndex }, { "_key", key },
                  { "tempoRangeFull", { 60, 70 } }, { "step", 5 }, { "defaultTempo", 60 } };
    for (auto& [name, value] : extra.items())
        json[name] = value;
    return json;
}

inline InitScore threeMovementScore()
{
    Json doc = { { "_id", "score-1" }, { "_rev", "rev-7" }, { "_updatedAt", "2024-04-01T10:00:00Z" },
                 { "shortTitle", "Concerto" }, { "composer", "Composer" }, { "pathName", "Concerto" },
                 { "slug", "concerto" }, { "layers", { "s", "hn", "w" } } };
    const std::vector<std::pair<const char*, std::vector<Json>>> movements = {
        { "m1", { sectionJson("a1", 1, { { "layers", { "s", "hn", "w" } }, { "tempoRangeLayers", { 60, 70 } }, { "layerStep", 2 } }),
                  sectionJson("a2", 1) } },
        { "m2", { sectionJson("b1", 2) } },
        { "m3", { sectionJson("c1", 3), sectionJson("c2", 3, { { "defaultTempo", 65 } }) } },
    };
    doc["movements"] = Json::array();
    int index = 1;
    for (const auto& [key, sections] : movements) {
        doc["movements"].push_back({ { "score", { { "_ref", "score-1" } } }, { "index", index++ }, { "_key", key },
                                     { "title", std::string("Movement ") + key }, { "sections", sections },
                                     { "renderTail", 4 } });
    }
    const Result<InitScore> score = InitScore::fromJson(doc);
    EXPECT_TRUE(score.ok()) << score.error().toStdString();
    return score.ok() ? score.value() : InitScore();
}

} // namespace quorvel
