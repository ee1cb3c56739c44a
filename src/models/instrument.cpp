/*
 * Translates between Instrument values and lower-case text along two routes: a forgiving search
 * that walks the list of values and compares names, and an exact table for callers that must
 * notice unknown text. The texts stand in both the switch and the table, so a new value has to be
 * added to the list, the switch and the table alike.
 */
#include "models/instrument.h"

namespace quorvel {

const QList<Instrument>& allInstruments()
{
    static const QList<Instrument> values { Instrument::piano, Instrument::violin, Instrument::voice,
                                            Instrument::cello, Instrument::viola };
    return values;
}

QString instrumentName(Instrument instrument)
{
    switch (instrument) {
    case Instrument::piano: return QStringLiteral("piano");
    case Instrument::violin: return QStringLiteral("violin");
    case Instrument::voice: return QStringLiteral("voice");
    case Instrument::cello: return QStringLiteral("cello");
    case Instrument::viola: return QStringLiteral("viola");
    }
    // Reached only by a value outside the enum, such as one cast from an integer.
    return QStringLiteral("piano");
}

Instrument instrumentFromString(const std::optional<QString>& text)
{
    if (!text)
        return Instrument::piano;
    // Only case is evened out: "Viola" finds viola, while " viola" with a space falls through to
    // piano.
    const QString wanted = text->toLower();
    for (Instrument instrument : allInstruments()) {
        if (instrumentName(instrument) == wanted)
            return instrument;
    }
    return Instrument::piano;
}

const EnumValues<Instrument>& instrumentValues()
{
    static const EnumValues<Instrument> values({
        { QStringLiteral("piano"), Instrument::piano },
        { QStringLiteral("cello"), Instrument::cello },
        { QStringLiteral("voice"), Instrument::voice },
        { QStringLiteral("viola"), Instrument::viola },
        { QStringLiteral("violin"), Instrument::violin },
    });
    return values;
}

} // namespace quorvel
