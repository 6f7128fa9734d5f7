// Chord sheets moved to another key: roots, qualities, slash basses, the spelling
// of the target key, and text that is not a chord.
#include "lyrics/ChordTranspose.h"

#include <QTest>

// QtTest calls the slot with the _data suffix first and then runs the test body once for each row.
// All three tests here work that way, so a new case is a new row.
class TestChordTranspose : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The flats flag picks the spelling of the result alone: the token may be written with either
    // sign. Results are checked as whole strings, so a row also fails when something after the
    // root changes.
    void chord_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<int>("semitones");
        QTest::addColumn<bool>("flats");
        QTest::addColumn<QString>("expected");
        // Every root, written with sharps and with flats, up a semitone.
        const char *sharpRoots[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
        // Both lists are indexed by semitones above C, so the same index is the same pitch and
        // they differ just at the five black keys: 1, 3, 6, 8 and 10.
        const char *flatRoots[] = {"C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B"};
        for (int i = 0; i < 12; ++i) {
            const QString up = QString::fromLatin1(sharpRoots[(i + 1) % 12]);
            const QString upFlat = QString::fromLatin1(flatRoots[(i + 1) % 12]);
            QTest::addRow("%s +1 sharps", sharpRoots[i]) << QString::fromLatin1(sharpRoots[i]) << 1 << false << up;
            QTest::addRow("%s +1 flats", flatRoots[i]) << QString::fromLatin1(flatRoots[i]) << 1 << true << upFlat;
        }
        // Enharmonic spellings that are not in either list read right too.
        QTest::newRow("Cb") << QStringLiteral("Cb") << 0 << false << QStringLiteral("B");
        QTest::newRow("E# down") << QStringLiteral("E#") << -1 << false << QStringLiteral("E");
        // Wrapping around the octave both ways.
        QTest::newRow("B +1") << QStringLiteral("B") << 1 << false << QStringLiteral("C");
        // B is spelt the same in both lists, so the flats flag must not turn it into Cb.
        QTest::newRow("C -1 flats") << QStringLiteral("C") << -1 << true << QStringLiteral("B");
        // More than an octave down: 0 - 13 = -13, and adding 24 gives 11, B. The % of C++ keeps
        // the sign of a negative left side (-13 % 12 is -1), so a bare remainder would not do as
        // an index into the roots.
        QTest::newRow("C -13") << QStringLiteral("C") << -13 << false << QStringLiteral("B");
        QTest::newRow("A +6") << QStringLiteral("A") << 6 << false << QStringLiteral("D#");
        // Qualities and extensions are kept as written.
        QTest::newRow("minor") << QStringLiteral("Am") << 2 << false << QStringLiteral("Bm");
        QTest::newRow("seventh") << QStringLiteral("G7") << -2 << false << QStringLiteral("F7");
        QTest::newRow("maj7") << QStringLiteral("Bbmaj7") << 2 << false << QStringLiteral("Cmaj7");
        QTest::newRow("maj7 flats") << QStringLiteral("Cmaj7") << -2 << true << QStringLiteral("Bbmaj7");
        QTest::newRow("m7") << QStringLiteral("F#m7") << 3 << false << QStringLiteral("Am7");
        QTest::newRow("sus4") << QStringLiteral("Dsus4") << 1 << true << QStringLiteral("Ebsus4");
        QTest::newRow("sus2") << QStringLiteral("Asus2") << -5 << false << QStringLiteral("Esus2");
        QTest::newRow("dim") << QStringLiteral("Bdim") << 1 << false << QStringLiteral("Cdim");
        QTest::newRow("dim7 sign") << QStringLiteral("G#°") << 1 << false << QStringLiteral("A°");
        QTest::newRow("aug") << QStringLiteral("Caug") << 4 << false << QStringLiteral("Eaug");
        QTest::newRow("aug plus") << QStringLiteral("E+") << 1 << false << QStringLiteral("F+");
        // The b5 in the brackets belongs to the quality: the root goes from C# to D and the flat
        // sign stays.
        QTest::newRow("half-diminished") << QStringLiteral("C#m7(b5)") << 1 << false << QStringLiteral("Dm7(b5)");
        QTest::newRow("altered ninth") << QStringLiteral("G7(#9)") << 2 << false << QStringLiteral("A7(#9)");
        QTest::newRow("add9") << QStringLiteral("Cadd9") << 7 << false << QStringLiteral("Gadd9");
        QTest::newRow("13 with b9") << QStringLiteral("A13b9") << 1 << true << QStringLiteral("Bb13b9");
        // Slash chords move both notes, in the same spelling.
        QTest::newRow("slash") << QStringLiteral("D/F#") << 2 << false << QStringLiteral("E/G#");
        // One flag covers both notes: 2 + 1 = 3 is Eb, 6 + 1 = 7 is G, which needs no sign.
        QTest::newRow("slash flats") << QStringLiteral("D/F#") << 1 << true << QStringLiteral("Eb/G");
        QTest::newRow("slash minor seventh") << QStringLiteral("Am7/G") << -3 << false << QStringLiteral("F#m7/E");
        // Not chords: left exactly as they stand.
        QTest::newRow("word Amor") << QStringLiteral("Amor") << 2 << false << QStringLiteral("Amor");
        // A capital note letter alone does not make a chord: what follows has to read as a
        // quality, and the u here does not.
        QTest::newRow("word Eu") << QStringLiteral("Eu") << 2 << false << QStringLiteral("Eu");
        QTest::newRow("word De") << QStringLiteral("De") << 2 << false << QStringLiteral("De");
        QTest::newRow("lower case") << QStringLiteral("am") << 2 << false << QStringLiteral("am");
        QTest::newRow("no chord") << QStringLiteral("N.C.") << 2 << false << QStringLiteral("N.C.");
        QTest::newRow("repeat mark") << QStringLiteral("(2x)") << 2 << false << QStringLiteral("(2x)");
        QTest::newRow("bar line") << QStringLiteral("|") << 2 << false << QStringLiteral("|");
        QTest::newRow("heading") << QStringLiteral("Intro:") << 2 << false << QStringLiteral("Intro:");
        QTest::newRow("H is no note") << QStringLiteral("H7") << 2 << false << QStringLiteral("H7");
        // A slash with no bass spoils the whole token: the answer is C/, not D/.
        QTest::newRow("broken slash") << QStringLiteral("C/") << 2 << false << QStringLiteral("C/");
        // D is a note name but the ó after it is not part of one, so neither the bass nor the root
        // C moves.
        QTest::newRow("slash word") << QStringLiteral("C/Dó") << 2 << false << QStringLiteral("C/Dó");
    }

    void chord()
    {
        QFETCH(QString, token);
        QFETCH(int, semitones);
        QFETCH(bool, flats);
        QFETCH(QString, expected);
        QCOMPARE(ChordTranspose::chord(token, semitones, flats), expected);
    }

    void keySpelling_data()
    {
        QTest::addColumn<QString>("tonic");
        QTest::addColumn<bool>("minor");
        QTest::addColumn<bool>("flats");
        QTest::newRow("C") << QStringLiteral("C") << false << false;
        QTest::newRow("F") << QStringLiteral("F") << false << true;
        QTest::newRow("Bb") << QStringLiteral("Bb") << false << true;
        // A# and Bb are the same pitch class, 10, so the spelling the tonic came with is lost and
        // the key is written in flats.
        QTest::newRow("A#=Bb") << QStringLiteral("A#") << false << true;
        QTest::newRow("Db") << QStringLiteral("Db") << false << true;
        // Pitch class 6 can be F# major (six sharps) or Gb major (six flats); this row settles the
        // tie for sharps.
        QTest::newRow("F#") << QStringLiteral("F#") << false << false;
        QTest::newRow("E") << QStringLiteral("E") << false << false;
        // The minor flag decides here: D major has two sharps, but D minor shares its signature
        // with F major, 2 + 3 = 5, which has one flat.
        QTest::newRow("Dm") << QStringLiteral("D") << true << true;
        QTest::newRow("Gm") << QStringLiteral("G") << true << true;
        QTest::newRow("Em") << QStringLiteral("E") << true << false;
        QTest::newRow("C#m") << QStringLiteral("C#") << true << false;
    }

    void keySpelling()
    {
        QFETCH(QString, tonic);
        QFETCH(bool, minor);
        QFETCH(bool, flats);
        QCOMPARE(ChordTranspose::prefersFlats(ChordTranspose::pitchClass(tonic), minor), flats);
    }

    // A sheet: tags and spacing kept, the spelling chosen by the key the sheet lands in.
    void sheet_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("semitones");
        QTest::addColumn<QString>("expected");
        // The sheet holds what a careless move would damage: a title tag starting with a capital
        // C, two spaces between chords, a heading before chords on one line, a blank line and no
        // newline at the end.
        const QString inC = QStringLiteral("[ti:Canção]\n[00:00.00]C  G/B\n[00:04.50]Am7 F\n[00:09.00]Refrão: Dm7(b5) G7\n\n[00:12.00]C");
        QTest::newRow("C to D, sharps")
            << inC << 2
            << QStringLiteral("[ti:Canção]\n[00:00.00]D  A/C#\n[00:04.50]Bm7 G\n[00:09.00]Refrão: Em7(b5) A7\n\n[00:12.00]D");
        QTest::newRow("C to Eb, flats")
            << inC << 3
            << QStringLiteral("[ti:Canção]\n[00:00.00]Eb  Bb/D\n[00:04.50]Cm7 Ab\n[00:09.00]Refrão: Fm7(b5) Bb7\n\n[00:12.00]Eb");
        QTest::newRow("no move is the same text") << inC << 0 << inC;
        // Twelve semitones bring every root back to its own pitch class, so nothing may be respelt
        // either.
        QTest::newRow("an octave is the same text") << inC << 12 << inC;
        // A minor sheet is spelt by its relative major: Dm (F major) takes flats.
        QTest::newRow("Em to Dm")
            << QStringLiteral("[00:01.00]Em C/E B7") << -2 << QStringLiteral("[00:01.00]Dm Bb/D A7");
        QTest::newRow("Em to F#m")
            << QStringLiteral("[00:01.00]Em C/E B7") << 2 << QStringLiteral("[00:01.00]F#m D/F# C#7");
        QTest::newRow("empty") << QString() << 3 << QString();
    }

    void sheet()
    {
        QFETCH(QString, text);
        QFETCH(int, semitones);
        QFETCH(QString, expected);
        QCOMPARE(ChordTranspose::sheet(text, semitones), expected);
    }
};

// String work needs no GUI application. The .moc include after this is required because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestChordTranspose)
#include "tst_chord_transpose.moc"
