#pragma once
// The solo instruments a score is written for, with their text forms.
#include "models/enum_values.h"

#include <QList>
#include <QString>

#include <optional>

namespace quorvel {

// Declaration order matters: instrumentFromString takes the first match in this order.
enum class Instrument { piano, violin, voice, cello, viola };

// Every value in declaration order.
const QList<Instrument>& allInstruments();

// The value's name in lower case: "piano", "violin", "voice", "cello", "viola".
QString instrumentName(Instrument instrument);

// Lenient: compares lower-cased names; absent or unknown text gives piano.
Instrument instrumentFromString(const std::optional<QString>& text);

// The exact mapping of the five lower-case texts, used by the strict library reader.
const EnumValues<Instrument>& instrumentValues();

} // namespace quorvel
