#pragma once
// The data the scale benchmark runs on, made by code: a content service catalogue of N scores in
// one of two shapes, the cached documents of N scores for an offline start, and one cached score
// of many sections whose recordings and click tracks are all in the cache.
#include <QString>

namespace quorvel::bench {

// How the scores of a catalogue are spread over composers.
enum class Shape {
    // About 25 scores per composer: the grid shows few tiles with long lists.
    grouped,
    // One composer per score: as many tiles as scores (what a search over the titles meets).
    composerEach,
};

QString shapeName(Shape shape);
Shape shapeFromName(const QString& name);

// A service data folder (documents/ only) with `count` published scores; made once per count and
// shape under the benchmark's data folder. Gives the folder.
QString libraryCatalogue(int count, Shape shape);

// `count` cached score documents of three movements of eight sections each under
// `documentsDir`/quorvel, as the program writes them.
void writeCachedDocuments(const QString& documentsDir, int count);

// The identifier of the score writeCachedScore writes.
QString manySectionsScoreId();
// One cached score of `sections` sections in movements of 100, under `documentsDir`/quorvel:
// its document, one recording per section at its single tempo (a short demo recording, linked,
// with its verification record) and its click track. False when the demo recording is missing.
bool writeCachedScore(const QString& documentsDir, int sections, const QString& storageBase,
                      const QString& imageCdnBase);

} // namespace quorvel::bench
