/*
 * Joins two parsed tracks into one LyricsReaderModel. Each bind call parses a text and replaces
 * what that track held before; getModel then fills the end times of both tracks and looks up a
 * partner for each main line in a hash keyed by start and end. It works on copies, so a builder
 * can be given another text and asked again.
 */
#include "lyrics/LyricsModelBuilder.h"

#include "lyrics/LyricParsers.h"

#include <QHash>

LyricsModelBuilder &LyricsModelBuilder::bindLyricToMain(const QString &text)
{
    m_main = ParserSmart::parse(text, true);
    return *this;
}

LyricsModelBuilder &LyricsModelBuilder::bindLyricToExt(const QString &text)
{
    m_ext = ParserSmart::parse(text, false);
    return *this;
}

void LyricsModelBuilder::fillEndTimes(QList<LyricsLineModel> &lines)
{
    // Starts of 1000 and 3000 make the first line end at 3000. Lines are not sorted, so a smaller
    // next start gives an end before the start, and contains() is then false throughout.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        lines[i].endTime = lines.at(i + 1).startTime;
    if (lines.isEmpty())
        return;
    LyricsLineModel &last = lines.last();
    if (last.spanList && !last.spanList->isEmpty())
        last.endTime = last.spanList->last().end();
    else
        last.endTime = last.startTime + lastLineMs;
}

LyricsReaderModel LyricsModelBuilder::getModel() const
{
    QList<LyricsLineModel> lines = m_main;
    QList<LyricsLineModel> ext = m_ext;
    // Both tracks need their ends first, because the end is half of the key.
    fillEndTimes(lines);
    fillEndTimes(ext);

    // The first secondary line with a given (start, end) is the partner.
    QHash<QPair<qint64, qint64>, qsizetype> partner;
    partner.reserve(ext.size());
    for (qsizetype i = 0; i < ext.size(); ++i) {
        const auto key = qMakePair(ext.at(i).startTime, ext.at(i).endTime);
        // insert() would replace an earlier entry, so the check is what keeps the first of several
        // equal lines.
        if (!partner.contains(key))
            partner.insert(key, i);
    }
    for (LyricsLineModel &l : lines) {
        const auto it = partner.constFind(qMakePair(l.startTime, l.endTime));
        // A main line without a partner has its secondary text cleared. One secondary line may
        // serve several main lines with equal times.
        l.extText = it == partner.cend() ? std::nullopt : ext.at(*it).extText;
    }
    return LyricsReaderModel(std::move(lines));
}

LyricsReaderModel LyricsModels::build(const QString &mainText, const QString &extText)
{
    return LyricsModelBuilder::create().bindLyricToMain(mainText).bindLyricToExt(extText).getModel();
}
