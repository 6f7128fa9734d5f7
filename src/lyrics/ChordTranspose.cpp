/*
 * Transposes chord text by turning note names into numbers from 0 to 11, adding the shift and
 * naming the result again. A sheet is read twice: the first pass stops at the first chord and
 * settles sharps or flats, the second rewrites each line token by token. Both passes use the same
 * chord pattern, so a token that can set the key is also one that gets moved. The text between
 * tokens is copied as it stands.
 */
#include "lyrics/ChordTranspose.h"

#include <QRegularExpression>

namespace ChordTranspose {
namespace {

const char *const kSharps[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
const char *const kFlats[] = {"C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B"};

// In C++ the remainder keeps its sign, so -1 % 12 is -1; adding 12 gives 11. Without this a
// downward shift would index before the start of the name tables.
int mod12(int v)
{
    return ((v % 12) + 12) % 12;
}

QString noteName(int pc, bool flats)
{
    return QLatin1String((flats ? kFlats : kSharps)[mod12(pc)]);
}

// Root, accidental, the rest (quality, extensions, alterations) and an optional slash bass.
// The rest is made of chord words only, so "Amor" or "Eu" are never read as chords.
const QRegularExpression &chordPattern()
{
    // Groups 1 and 2 are root and accidental, 3 the rest, 4 and 5 the bass and its accidental;
    // chord and sheet rely on these numbers.
    static const QRegularExpression re(QStringLiteral(
        "^([A-G])([#b]?)((?:maj|min|dim|aug|sus|add|no|m|M|[0-9]|[#b+\\-°ø]|\\((?:[#b+\\-]?[0-9]+,?)+\\))*)"
        "(?:/([A-G])([#b]?))?$"));
    return re;
}

// An LRC time tag (or any bracketed header) at the start of a line.
const QRegularExpression &tagPattern()
{
    static const QRegularExpression re(QStringLiteral("^(\\s*\\[[^\\]]*\\])+"));
    return re;
}

} // namespace

int pitchClass(QStringView root)
{
    if (root.isEmpty())
        return -1;
    static const int natural[] = {9, 11, 0, 2, 4, 5, 7}; // A..G
    const QChar letter = root.at(0);
    if (letter < u'A' || letter > u'G')
        return -1;
    // "Cb" gives 0 - 1 = -1, which mod12 turns into 11, the number of B. Anything after the
    // accidental is ignored.
    int pc = natural[letter.unicode() - 'A'];
    if (root.size() > 1) {
        if (root.at(1) == u'#')
            ++pc;
        else if (root.at(1) == u'b')
            --pc;
    }
    return mod12(pc);
}

bool prefersFlats(int tonicPitchClass, bool minor)
{
    // The relative major lies three semitones up: D minor is 2 + 3 = 5, F major, hence flats.
    const int major = mod12(minor ? tonicPitchClass + 3 : tonicPitchClass);
    // F, Bb, Eb, Ab, Db; Gb/F# is written with sharps.
    return major == 5 || major == 10 || major == 3 || major == 8 || major == 1;
}

QString chord(const QString &token, int semitones, bool flats)
{
    const auto m = chordPattern().match(token);
    if (!m.hasMatch())
        return token;
    // "D/F#" moved by 3 with flats: 2 + 3 = 5 gives F, and the bass 6 + 3 = 9 gives A, so "F/A".
    QString out = noteName(pitchClass(QString(m.captured(1) + m.captured(2))) + semitones, flats);
    out += m.capturedView(3);
    if (m.hasCaptured(4) && !m.capturedView(4).isEmpty()) {
        out += QLatin1Char('/');
        out += noteName(pitchClass(QString(m.captured(4) + m.captured(5))) + semitones, flats);
    }
    return out;
}

QString sheet(const QString &text, int semitones)
{
    // Whole octaves return the text untouched, so its own spelling survives; other shifts respell
    // each chord.
    if (semitones % 12 == 0)
        return text;
    const QStringList lines = text.split(QLatin1Char('\n'));
    // The first chord of the sheet names the key.
    bool flats = false;
    bool found = false;
    static const QRegularExpression token(QStringLiteral("\\S+"));
    for (const QString &line : lines) {
        const auto tag = tagPattern().match(line);
        const QString body = tag.hasMatch() ? line.mid(tag.capturedLength()) : line;
        auto it = token.globalMatch(body);
        while (it.hasNext() && !found) {
            const auto m = chordPattern().match(it.next().captured());
            if (!m.hasMatch())
                continue;
            const QString quality = m.captured(3);
            const bool minor = (quality.startsWith(u'm') && !quality.startsWith(QLatin1String("maj")));
            // The key is judged after the move: "Am" up 5 is 9 + 5 = 14, plus 3 is 17, which
            // reduces to 5, so flats.
            flats = prefersFlats(pitchClass(QString(m.captured(1) + m.captured(2))) + semitones, minor);
            found = true;
        }
        if (found)
            break;
    }
    QStringList out;
    out.reserve(lines.size());
    for (const QString &line : lines) {
        const auto tag = tagPattern().match(line);
        const qsizetype start = tag.hasMatch() ? tag.capturedLength() : 0;
        QString moved = line.left(start);
        qsizetype at = start;
        // Matching starts past the tags but on the full line, so match positions and the copy
        // position share one origin.
        auto it = token.globalMatch(line, start);
        while (it.hasNext()) {
            const auto m = it.next();
            moved += QStringView(line).mid(at, m.capturedStart() - at);
            moved += chord(m.captured(), semitones, flats);
            at = m.capturedEnd();
        }
        // Keeps what follows the last token, such as trailing spaces or the carriage return of a
        // CRLF line.
        moved += QStringView(line).mid(at);
        out << moved;
    }
    return out.join(QLatin1Char('\n'));
}

} // namespace ChordTranspose
