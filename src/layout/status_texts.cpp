/*
 * Turns plain values (a score, a section, a playback status) into the strings the status bar
 * shows, touching no widget and keeping no state between calls. The practice screen's list is the
 * fullest: a tempo item, marked by comparing the playing section with its namesake by key, then an
 * optional tuning item, then one engine item joined from several parts. A missing score or section
 * gives a "Not selected" text, so callers can pass empty optionals.
 */
#include "layout/status_texts.h"

#include "models/movement.h"
#include "models/score.h"
#include "models/tuning.h"

namespace quorvel {

namespace {

QString twoDecimals(double value)
{
    return QString::number(value, 'f', 2);
}

} // namespace

QString currentScoreText(const std::optional<Score>& score)
{
    if (!score)
        return QStringLiteral("Current score: Not selected");
    return QStringLiteral("Current score: ") + score->shortTitle + QStringLiteral(" - ") + score->composer;
}

QString currentSectionText(const Movement* movement, const std::optional<Section>& section)
{
    // A section with an empty name counts as none. A null movement is allowed and leaves the title
    // before the slash empty.
    if (!section || section->name.isEmpty())
        return QStringLiteral("Current section: Not selected");
    QString text = QStringLiteral("Current section: ") + (movement ? movement->title : QString()) + QStringLiteral(" / ")
        + section->name;
    // The star depends on the optional being set, whatever value it holds.
    if (section->updateRequired.has_value())
        text += QLatin1Char('*');
    return text;
}

bool tempoChangedMark(const QList<Section>& scoreSections, const PlaybackStatus::SectionInfo& playing)
{
    const auto found = std::find_if(scoreSections.cbegin(), scoreSections.cend(),
                                    [&](const Section& section) { return section.key == playing.key; });
    if (found == scoreSections.cend())
        return false;
    // Two optionals are compared here, so a stored user tempo against a playing section without
    // one also counts as changed.
    if (found->userTempo.has_value() && found->userTempo != playing.userTempo)
        return true;
    return playing.userTempo.has_value() && *playing.userTempo != found->defaultTempo;
}

QString tuningText(int tuningHz)
{
    const Tuning tuning { tuningHz };
    return tuning.isRecorded() ? QString() : tuning.label();
}

QStringList practiceItems(const PlaybackStatus& playback, const QList<Section>& scoreSections)
{
    QStringList items;
    // A loading session hides its section even when one is set. The same test guards the
    // dereference in the other branch.
    if (!playback.currentSection || playback.isSessionLoading) {
        items << QStringLiteral("Not selected");
    } else {
        const PlaybackStatus::SectionInfo& section = *playback.currentSection;
        // The trailing space parts this from the user tempo, as in "Default tempo: 120 | User
        // tempo: 100*".
        QString tempo = QStringLiteral("Default tempo: ") + QString::number(section.defaultTempo) + QLatin1Char(' ');
        if (section.userTempo) {
            tempo += QStringLiteral("| User tempo: ") + QString::number(*section.userTempo);
            if (tempoChangedMark(scoreSections, section))
                tempo += QLatin1Char('*');
        }
        items << tempo;
    }
    if (const QString tuning = tuningText(playback.tuningHz); !tuning.isEmpty())
        items << tuning;
    // The engine's message says what is being loaded, or why it stopped and what is ready; while
    // a section plays nothing it said before is news.
    const QString message = playback.message.trimmed();
    // Loading is tested before playing, so a section that plays while its layers load shows the
    // loading message and not "Playing".
    const bool loading = playback.isSessionLoading || playback.isFetchingFiles || playback.isReloading || playback.isLoadingLayers;
    QStringList engine;
    if (loading)
        engine << (message.isEmpty() ? QStringLiteral("Loading...") : message);
    else if (playback.isPlaying)
        engine << QStringLiteral("Playing");
    else
        engine << (message.isEmpty() ? QStringLiteral("Stopped") : message);
    if (!playback.isSessionLoading) {
        engine << QStringLiteral("Player volume: ") + twoDecimals(playback.playerVolume);
        if (!playback.layersEnabled) {
            engine << QStringLiteral("Layers disabled");
        } else if (!playback.isLoadingLayers) {
            // An empty layer list adds no part, so the joined item never ends in a bare separator.
            QStringList levels;
            for (const PlaybackStatus::LayerLevel& layer : playback.layers)
                levels << layer.name + QLatin1Char(':') + twoDecimals(layer.volume);
            if (!levels.isEmpty())
                engine << levels.join(QStringLiteral("  "));
        }
    }
    items << engine.join(QStringLiteral("  |  "));
    return items;
}

} // namespace quorvel
