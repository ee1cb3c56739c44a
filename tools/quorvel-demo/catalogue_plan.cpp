/*
 * Holds the demo scores as code and derives their identifiers from names by hashing, so that
 * repeated runs give the same keys and file names. Small builders fill the sections and movements,
 * and a function per score puts them together. Markers and layer tempos are set afterwards on the
 * finished sections, and this must happen before the movements are copied into the score.
 */
#include "catalogue_plan.h"

#include <QCryptographicHash>

namespace quorvel::demo {

// For 84 to 108 in steps of 4 this gives 84, 88, 92, 96, 100, 104 and 108. The step must be
// positive, or the loop would not end; a low above high gives an empty list.
std::vector<int> TempoSpan::tempos() const
{
    std::vector<int> out;
    for (int t = low; t <= high; t += step)
        out.push_back(t);
    return out;
}

// Must accept exactly the tempos that tempos() lists, since the catalogue writer uses both to
// decide which recordings exist. In 54 to 78 by 4, 66 belongs because 12 divides by 4, while 68
// does not. The step must not be zero.
bool TempoSpan::contains(int tempo) const
{
    return tempo >= low && tempo <= high && (tempo - low) % step == 0;
}

int tailSeconds(const MovementPlan& movement)
{
    return movement.renderTail.value_or(0);
}

// A SHA-1 digest has 40 hex digits, so a longer length still yields 40. A shorter one takes the
// front of the same text: the plan uses 12 digits for keys, and the random seeds take 8.
QString stableId(const QString& name, int length)
{
    const QByteArray hash = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex();
    return QString::fromLatin1(hash.left(length));
}

QString stableUuid(const QString& name)
{
    // Shaped like a version 4 UUID, as the identifiers the content service hands out.
    QString hex = stableId(name, 32);
    // Digits 12 and 16 open the third and fourth groups, which hold the version and the variant.
    // The variant digit must be 8, 9, a or b, so the character code modulo 4 chooses one: '7' has
    // code 55, remainder 3, and becomes 'b'.
    hex[12] = '4';
    hex[16] = "89ab"[hex.at(16).toLatin1() % 4];
    return hex.left(8) + '-' + hex.mid(8, 4) + '-' + hex.mid(12, 4) + '-' + hex.mid(16, 4) + '-' + hex.mid(20);
}

namespace {

// Renaming a section or changing the scope gives it a new key, and with it a new seed for its page
// and its notes. Changing chords or tempos leaves the key as it is.
SectionPlan section(const QString& scope, const QString& name, int beatsPerBar, const QString& chords,
                    TempoSpan full, int defaultTempo)
{
    SectionPlan s;
    s.name = name;
    s.key = stableId(scope + "/section/" + name, 12);
    s.beatsPerBar = beatsPerBar;
    s.chords = chords.split(' ', Qt::SkipEmptyParts);
    s.full = full;
    s.defaultTempo = defaultTempo;
    return s;
}

// Every section but the last continues into the next one; the last closes the movement.
void chainMarkers(MovementPlan& movement)
{
    // Written as i + 1 < size because size() - 1 would wrap round to a huge number for a movement
    // without sections.
    for (size_t i = 0; i + 1 < movement.sections.size(); ++i) {
        movement.sections[i].hasMarker = true;
        movement.sections[i].autoContinue = true;
    }
}

MovementPlan movement(const QString& slug, int index, const QString& title, int tonic)
{
    MovementPlan m;
    m.index = index;
    m.key = "movement_" + stableId(slug + "/movement/" + QString::number(index), 12);
    m.title = title;
    m.tonic = tonic;
    return m;
}

ScorePlan valdmannViolinConcerto()
{
    ScorePlan score;
    score.slug = "valdmann-violin-concerto-2";
    score.id = stableUuid(score.slug);
    score.title = "Violin Concerto No. 2 in D minor, Op. 31";
    score.shortTitle = "Violin Concerto No. 2";
    score.composer = "Henrike Valdmann";
    score.instrument = "violin";
    score.pathName = "ValdmannViolinConcerto2";
    score.keyName = "D minor";
    score.about = "Written in 1911 for the violinist Ilse Korvenaar, the concerto pairs a stormy "
                  "opening Allegro with a songful Romanza in B flat.";
    score.updatedAt = "2026-11-20T09:30:00Z";
    score.createdAt = "2026-10-02T14:05:00Z";
    score.complete = 100;
    // The same letters as layerCode returns, which also end the names of the stem files.
    score.layers = { "w", "b", "p", "s" };

    const QString scope1 = score.slug + "/1";
    MovementPlan first = movement(score.slug, 1, "I. Allegro ma non troppo", 2);
    first.renderTail = 3;
    const TempoSpan fast { 84, 108, 4 };
    first.sections = {
        section(scope1, "A", 4, "i iv V7 i bVI iv V", fast, 96),
        section(scope1, "B", 4, "i bVII bIII bVI iio V7", fast, 96),
        section(scope1, "C_1", 4, "i iv bVI bII V7 i i", fast, 96),
    };
    chainMarkers(first);

    const QString scope2 = score.slug + "/2";
    MovementPlan second = movement(score.slug, 2, "II. Romanza: Andante", 10);
    second.renderTail = 4;
    const TempoSpan slow { 54, 78, 4 };
    second.sections = {
        section(scope2, "A", 3, "I vi ii V7 I IV V", slow, 66),
        section(scope2, "B", 3, "vi iii IV I ii Vsus4 V7", slow, 66),
        section(scope2, "C", 3, "I IV ii V7 vi V7 I", slow, 66),
    };
    chainMarkers(second);

    // Goes through pointers so that the edits reach first and second themselves; they are copied
    // into the score below, after which a change here would be lost.
    for (auto* m : { &first, &second }) {
        for (auto& s : m->sections) {
            // A default of 96 gives stems at 92, 96 and 100, and 66 gives them at 62, 66 and 70.
            // These tempos also lie on the steps of the full range, so every stem set has a full
            // recording beside it.
            s.layerTempos = TempoSpan { s.defaultTempo - 4, s.defaultTempo + 4, 4 };
        }
    }
    score.movements = { first, second };
    return score;
}

ScorePlan larranetaCelloConcerto()
{
    ScorePlan score;
    score.slug = "larraneta-cello-concerto-las-salinas";
    score.id = stableUuid(score.slug);
    score.title = "Cello Concerto \u201cLas Salinas\u201d";
    score.shortTitle = "Las Salinas";
    score.composer = "Tom\u00e1s Larra\u00f1eta";
    score.instrument = "cello";
    // authoringSample finds this score by comparing this text, so the two must change together.
    score.pathName = "LarranetaLasSalinas";
    score.keyName = "E flat major";
    score.about = "A concerto in progress: the first movement is recorded, the slow movement and "
                  "the finale follow.";
    score.updatedAt = "2026-12-01T17:45:00Z";
    score.createdAt = "2026-11-11T08:20:00Z";
    score.complete = 40;
    score.ready = false;

    const QString scope = score.slug + "/1";
    MovementPlan first = movement(score.slug, 1, "I. Moderato cantabile", 3);
    first.renderTail = 2;
    const TempoSpan range { 68, 92, 6 };
    first.sections = {
        section(scope, "A", 4, "I V vi IV ii V7", range, 80),
        section(scope, "B", 4, "I iii IV I IV V", range, 80),
        section(scope, "C", 4, "vi ii V7 I IV I", range, 80),
    };
    // Has to run before the override below, as it sets autoContinue to true for every section but
    // the last.
    chainMarkers(first);
    // The performer decides here whether to breathe before the recapitulation.
    first.sections[1].autoContinue = false;
    score.movements = { first };
    return score;
}

ScorePlan larranetaCanciones()
{
    ScorePlan score;
    score.slug = "larraneta-canciones-del-puerto";
    score.id = stableUuid(score.slug);
    score.title = "Canciones del Puerto for Voice and Orchestra";
    score.shortTitle = "Canciones del Puerto";
    score.composer = "Tom\u00e1s Larra\u00f1eta";
    score.instrument = "voice";
    score.pathName = "LarranetaCanciones";
    score.keyName = "A minor";
    score.about = "Three harbour songs on poems by Marisa Olabide.";
    score.updatedAt = "2026-11-28T11:10:00Z";
    score.createdAt = "2026-09-14T10:00:00Z";
    score.complete = 100;

    const QString scope = score.slug + "/1";
    // This movement sets no tail and no markers: its recordings end without added decay, and its
    // sections do not lead on to one another.
    MovementPlan first = movement(score.slug, 1, "I. La barca", 9);
    const TempoSpan range { 56, 72, 4 };
    first.sections = {
        section(scope, "A", 3, "i iv bVII bIII bVI V7", range, 64),
        section(scope, "B", 3, "i iv V7 i iv V", range, 64),
        section(scope, "C", 3, "bVI iv i V7 i i", range, 64),
    };
    score.movements = { first };
    return score;
}

} // namespace

std::vector<ScorePlan> demoCatalogue()
{
    return { valdmannViolinConcerto(), larranetaCelloConcerto(), larranetaCanciones() };
}

} // namespace quorvel::demo
