#pragma once
// Finds an application asset ("assets/audio/metronome_click.wav" or "audio/metronome_click.wav")
// in the assets folder: QUORVEL_ASSETS_DIR when set, else share/quorvel/assets beside the
// program's bin/ folder when the program is installed, else the folder it was built with.
#include "models/result.h"

#include <QString>

namespace quorvel::audio {

QString assetsFolder();

// The absolute path of the asset; names that would leave the assets folder are refused.
Result<QString> resolveAsset(const QString& name);

} // namespace quorvel::audio
