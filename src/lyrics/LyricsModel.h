#pragma once

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// One timed word of a word-timed line. `index` is the position of the word's
// first character in the displayed text, `length` its length in characters.
struct LyricSpanInfo
{
    int index = 0;
    int length = 0;
    qint64 start = 0;
    qint64 duration = 0;
    QString text;
    qint64 end() const { return start + duration; }
    bool operator==(const LyricSpanInfo &) const = default;
};

// One timed line: the main text (chords) with the secondary text (lyrics) attached.
struct LyricsLineModel
{
    std::optional<QString> mainText;
    std::optional<QString> extText;
    qint64 startTime = 0;
    qint64 endTime = 0;
    // Word timing; only lines read in the word-timed format have one.
    std::optional<QList<LyricSpanInfo>> spanList;

    bool hasMain() const { return mainText && !mainText->isEmpty(); }
    bool hasExt() const { return extText && !extText->isEmpty(); }
    bool contains(qint64 position) const { return startTime <= position && position < endTime; }
};

// The lines of a track in file order, never sorted. A value type: copies
// share the same lines, so handing it around (and to QML) is cheap.
class LyricsReaderModel
{
    Q_GADGET
    QML_VALUE_TYPE(lyricsReaderModel)
    Q_PROPERTY(int count READ count CONSTANT)
    Q_PROPERTY(bool isEmpty READ isEmpty CONSTANT)
public:
    LyricsReaderModel() = default;
    explicit LyricsReaderModel(QList<LyricsLineModel> lines);

    const QList<LyricsLineModel> &lines() const { return m_lines; }
    int count() const { return int(m_lines.size()); }
    bool isEmpty() const { return m_lines.isEmpty(); }
    const LyricsLineModel &line(int i) const { return m_lines.at(i); }

    // The first line with start <= position < end; when none matches, the last
    // line if the position lies at or beyond the end of the last line, else 0.
    Q_INVOKABLE int getCurrentLine(qint64 position) const;
    // The same answer, checking `hint` first: a position inside the line
    // already current costs one comparison.
    int getCurrentLine(qint64 position, int hint) const;
    Q_INVOKABLE qint64 startTimeOf(int index) const;

    // The same lines (not merely equal ones).
    bool sameAs(const LyricsReaderModel &o) const { return m_lines.isSharedWith(o.m_lines) || (isEmpty() && o.isEmpty()); }
    bool operator==(const LyricsReaderModel &o) const { return sameAs(o); }

private:
    int scan(qint64 position) const;

    QList<LyricsLineModel> m_lines;
    // Start times never decrease: then at most one line holds a position and a
    // binary search finds it.
    bool m_ordered = true;
};

Q_DECLARE_METATYPE(LyricsReaderModel)
