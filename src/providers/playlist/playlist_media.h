#pragma once
// The storage reads the playlist holder needs: recordings, click tracks and page images
// through the read-through media cache, and the saved section preferences. Behind an
// interface so that the holder's tests feed local files; the application's adapter forwards
// to the storage controller.
#include "models/click_data.h"
#include "models/result.h"
#include "models/score.h"
#include "models/score_user_prefs.h"
#include "models/section.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace quorvel {

class PlaylistMedia {
public:
    // A recording made present through the cache: the local path (whether or not the file
    // exists) and whether the recording could be had, from the cache or the download.
    struct AudioFile {
        QString path;
        bool available = false;
        // Why it could not be had, in a musician's words ("the server stopped answering").
        QString failure = {};
    };

    virtual ~PlaylistMedia() = default;

    virtual QCoro::Task<AudioFile> readAudioFile(QString scoreId, QString fileName, QString address) = 0;
    // The section's clicks; an empty list when neither the cache nor the download has them,
    // an error when the network or the file fails.
    virtual QCoro::Task<Result<QList<ClickData>>> readClickJsonFile(QString scoreId, QString sectionKey, QString address) = 0;
    // The local page image; an error when it cannot be obtained.
    virtual QCoro::Task<Result<QString>> readImageFile(QString scoreId, QString imageRef) = 0;
    // The saved preferences of a section; none when there is no readable file.
    virtual QCoro::Task<std::optional<SectionPrefs>> readSectionPrefs(QString scoreId, QString sectionKey) = 0;
    // Stores a section's preferences; a file that already holds the same text is left alone.
    virtual QCoro::Task<Result<void>> writeSectionPrefs(QString scoreId, QString sectionKey, SectionPrefs prefs) = 0;
    // The same write, logged as an update; used by the writes that nobody waits for.
    virtual QCoro::Task<Result<void>> updateSectionPrefs(QString scoreId, QString sectionKey, SectionPrefs prefs) = 0;
    // The address of one accompaniment stem at the section's layer tempo.
    virtual QString audioLayerUrl(const Score& score, const Section& section, const QString& layerName) const = 0;
};

} // namespace quorvel
