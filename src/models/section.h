#pragma once
// A set-up section: the delivered section plus its expanded tempo list, one recording address
// per tempo, its click track address, its place in the score and the user's settings. The
// playback engine, the screens and the session store work with it.
#include "models/init_section.h"
#include "models/score_user_prefs.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quorvel {

// The values a set-up section takes from its score and movement rather than from the delivered
// section. fileList must hold one address per tempo of expandTempoRange(tempoRangeFull, step).
struct SectionSetup {
    QString scoreId;
    int movementIndex = 0;
    QString movementKey;
    QStringList fileList;
    QString clickDataUrl;
    int sectionIndex = 0;
};

// The user's settings of a section, replaced together when a section is copied with the values
// of saved preferences. Every field replaces the section's value, absent ones included.
struct SectionUserSettings {
    std::optional<int> userTempo;
    std::optional<int> userLayerTempo;
    std::optional<bool> autoContinue;
    double sectionVolume = 1.0;
    // Passed over in practice; stored under "muted".
    bool skipped = false;
    bool looped = false;
    std::optional<QStringList> layers;
    std::optional<TempoLadder> ladder = {};

    bool operator==(const SectionUserSettings&) const = default;
};

struct Section : InitSection {
    QString scoreId;
    // Same length and order as fileList.
    QList<int> tempoRange;
    QStringList fileList;
    QString clickDataUrl;
    int sectionIndex = 0;
    QString movementKey;
    // 0.0 to 2.0; 1.0 is the recorded level.
    double sectionVolume = 1.0;
    std::optional<int> userLayerTempo;
    // Passed over in practice; stored under "muted".
    bool skipped = false;
    bool looped = false;
    // The tempo ladder the performer set for the section when it loops.
    std::optional<TempoLadder> ladder = {};

    // Builds the set-up section: the delivered fields are taken over except movementIndex (the
    // movement's), tempoRangeLayers (expanded, empty without a layer range and step) and
    // userTempo (absent); tempoRange is expanded from tempoRangeFull and step.
    static Section setUp(const InitSection& delivered, const SectionSetup& setup);

    // A copy of this section with the user's settings replaced; everything else is unchanged.
    Section withSettings(const SectionUserSettings& settings) const;
    // Settings read from a file, made to fit this section: a tempo it does not offer is dropped
    // (its default tempo plays), as is a layer tempo outside its layer tempos and a layer it
    // has not; the volume is kept within 0.0 to 2.0. Each change adds a sentence to `notes`,
    // in words for the screen.
    SectionUserSettings fitted(SectionUserSettings settings, QStringList* notes = nullptr) const;
    SectionUserSettings settings() const;

    // The set-up JSON form. It leaves out scoreId, movementKey, clickDataUrl and looped.
    // Called through an InitSection, toJson gives the delivered form instead.
    Json toJson() const;

    bool operator==(const Section&) const = default;
};

} // namespace quorvel
