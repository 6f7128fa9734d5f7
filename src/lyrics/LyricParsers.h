#pragma once

#include "lyrics/LyricsModel.h"

#include <QList>
#include <QStringView>

#include <optional>

// Timed-text readers. Each turns a whole text into lines in file order, the
// text going to the main text (main track) or the secondary text.

// LRC: one line per text line, "[mm:ss.xx]" or "[mm:ss.xxx]" anywhere in it.
class ParserLrc
{
public:
    static QList<LyricsLineModel> parse(const QString &text, bool mainTrack);
    // "mm:ss.xx" / "mm:ss.xxx" (inside the brackets) -> milliseconds. A tag whose
    // seconds and fraction are not separated by "." (e.g. "00:12:50") has no time:
    // its line is skipped rather than placed at 0, out of order.
    static std::optional<qint64> timeTagToTS(QStringView tag);
};

// Word-timed: "[start,duration]" per line, "(start,duration)" after each word.
// Such lines always fill the main text.
class ParserQrc
{
public:
    static QList<LyricsLineModel> parse(const QString &text);
};

// Chooses between the two by the text's content.
class ParserSmart
{
public:
    static bool isWordTimed(const QString &text);
    static QList<LyricsLineModel> parse(const QString &text, bool mainTrack);
};
