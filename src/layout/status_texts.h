#pragma once
// The texts of the status bar's items after the version and the connection, as plain
// functions of what the holders hold, so that the rules are tested without widgets.
#include "layout/playback_status.h"
#include "models/section.h"

#include <QList>
#include <QStringList>

#include <optional>

namespace quorvel {

struct Score;
struct Movement;

// "Current score: Not selected", or "Current score: <short title> - <composer>".
QString currentScoreText(const std::optional<Score>& score);

// The score screen's "Current section: ..." item.
QString currentSectionText(const Movement* movement, const std::optional<Section>& section);

// Whether the playing section's tempo is marked changed ("*"): compared with the section of the
// same key in the opened score (its user tempo when it has one, else its default tempo). No
// mark when the opened score has no such section.
bool tempoChangedMark(const QList<Section>& scoreSections, const PlaybackStatus::SectionInfo& playing);

// "A = 442 Hz" for an orchestra tuned away from A = 440; empty at 440, which every recording
// has and which goes without saying.
QString tuningText(int tuningHz);

// The practice screen's items while the engine has a current movement: the tempo item, the
// tuning (when it is not 440), then the engine item: what the engine does now (loading, with the
// message of what it loads; playing; stopped, or the message of why and what is ready), then
// the player volume and the layers.
QStringList practiceItems(const PlaybackStatus& playback, const QList<Section>& scoreSections);

} // namespace quorvel
