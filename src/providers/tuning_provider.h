#pragma once
// The orchestra's tuning the performer chose: one for every score, kept in the preferences
// ("orchestraTuningHz"), and a score's own where it has one, kept beside the score's section
// preferences (see ScorePrefsFile). A score without its own follows the preferences. A score's
// file is read on the background pool the first time the score is followed; until then (and
// when it cannot be read) the score follows the preferences.
#include "controllers/score_prefs_file.h"
#include "models/tuning.h"
#include "platform/epoch.h"

#include <QCoroTask>
#include <QFuture>
#include <QHash>
#include <QSet>
#include <QObject>

#include <optional>

namespace quorvel {

class PreferenceStore;

class TuningProvider : public QObject {
    Q_OBJECT
public:
    TuningProvider(PreferenceStore& preferences, QString dataRoot, QObject* parent = nullptr);

    // The tuning of every score without its own; 440 until one is chosen. A stored value out of
    // range is made to fit.
    Tuning global() const { return _global; }
    void setGlobal(Tuning tuning);

    // The score's own tuning; none when it follows the preferences (or is not read yet).
    std::optional<Tuning> scoreTuning(const QString& scoreId) const;
    // The tuning the score sounds at.
    Tuning tuningFor(const QString& scoreId) const;
    // Gives the score a tuning of its own, or none to follow the preferences again; stored at
    // once (written on the background pool).
    void setScoreTuning(const QString& scoreId, std::optional<Tuning> tuning);
    // Reads the score's file, once per score; changed() follows when it gives the score a tuning.
    void follow(const QString& scoreId);

signals:
    void changed();

private:
    QCoro::Task<void> _read(QString scoreId);
    QCoro::Task<void> _write(QString scoreId, ScorePrefs prefs);

    PreferenceStore& _preferences;
    ScorePrefsFile _files;
    Tuning _global;
    // By score: the score's own tuning (none: the preferences'), once its file was read or a
    // tuning set.
    QHash<QString, std::optional<Tuning>> _scores;
    // The scores given a tuning (or none) here: what their file said before is older.
    QSet<QString> _chosen;
    // Never advanced: a read that resumes after the holder is gone returns at once.
    Epoch _lifetime;
    // The last write asked for; the next one follows it, so that a later choice never lands
    // under an earlier one.
    QFuture<void> _writes = QtFuture::makeReadyFuture();
};

} // namespace quorvel
