#pragma once
// The user's key-value preferences (metronome volume, overlay opacity, recent scores...), kept
// in one INI file through QSettings. Getters are typed and return nothing when the key is
// absent or holds a value of another type, so a hand-edited file never yields a wrong value.
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QSettings;

namespace quorvel {

// Every key the program stores, with the type it is stored as.
namespace PreferenceKeys {
inline const QString sectionsColorized = QStringLiteral("sectionsColorized"); // bool
inline const QString opacity = QStringLiteral("opacity");                     // real 0.0-1.0
inline const QString opacitySet = QStringLiteral("opacity-set");              // bool
inline const QString metronomeVolume = QStringLiteral("metronomeVolume");     // real 0.0-1.0
inline const QString metronomeMuted = QStringLiteral("metronomeMuted");       // bool
inline const QString metronomeBellEnabled = QStringLiteral("metronomeBellEnabled"); // bool
inline const QString metronomeOffsetMs = QStringLiteral("metronomeOffsetMs"); // whole ms, -200 to 200
inline const QString onePedalMode = QStringLiteral("onePedalMode");           // bool
inline const QString recentlyAccessedItems = QStringLiteral("recentlyAccessedItems"); // list of text
inline const QString sessionName = QStringLiteral("sessionName");             // text
// The keys and pedals of the player's actions, as InputBindings writes them; absent: defaults.
inline const QString inputBindings = QStringLiteral("inputBindings");         // list of text
inline const QString midiDebounceMs = QStringLiteral("midiDebounceMs");       // real, whole ms
inline const QString midiThreshold = QStringLiteral("midiThreshold");         // real, 1-127
// The count-in before a section the performer starts, kept with the modes.
inline const QString countInEnabled = QStringLiteral("countInEnabled");       // bool
inline const QString countInBars = QStringLiteral("countInBars");             // real, whole bars 1-2
inline const QString countInBeatsPerBar = QStringLiteral("countInBeatsPerBar"); // real, 2-6, where the click track marks no bars
// The orchestra's tuning of every score without its own (see TuningProvider).
inline const QString orchestraTuningHz = QStringLiteral("orchestraTuningHz"); // real, whole Hz 436-446; absent: 440
} // namespace PreferenceKeys

class PreferenceStore {
public:
    // Opens (or later creates) the store in the given file.
    explicit PreferenceStore(const QString& filePath);
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // The per-user file the program uses: <config dir>/Quorvel/preferences.ini.
    static QString defaultLocation();
    // A store kept in memory and never written, for tools that run the holders with settings of
    // their own and must leave the user's preferences, and the disk, alone.
    static std::unique_ptr<PreferenceStore> unsaved();

    QString filePath() const;

    bool contains(const QString& key) const;
    std::optional<bool> getBool(const QString& key) const;
    std::optional<double> getReal(const QString& key) const;
    std::optional<QString> getText(const QString& key) const;
    std::optional<QStringList> getTextList(const QString& key) const;

    void setBool(const QString& key, bool value);
    void setReal(const QString& key, double value);
    void setText(const QString& key, const QString& value);
    void setTextList(const QString& key, const QStringList& value);
    void remove(const QString& key);

    // Writes pending changes to the file now (they are also written on destruction and
    // periodically by QSettings).
    void sync();

private:
    std::unique_ptr<QSettings> _settings;
};

} // namespace quorvel
