/*
 * Defines the category object whose name Qt logging rules match.
 */
#include "audio/audio_log.h"

Q_LOGGING_CATEGORY(lcAudio, "quorvel.audio")
