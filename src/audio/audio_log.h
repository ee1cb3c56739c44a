#pragma once
// The logging category of the audio engine.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcAudio)
