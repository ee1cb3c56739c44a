#pragma once
// The developer log channel of the playback engine.
#include <QLoggingCategory>

namespace quorvel {
Q_DECLARE_LOGGING_CATEGORY(lcPlaylist)
}
