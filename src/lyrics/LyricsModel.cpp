#include "lyrics/LyricsModel.h"

#include <algorithm>

LyricsReaderModel::LyricsReaderModel(QList<LyricsLineModel> lines) : m_lines(std::move(lines))
{
    for (qsizetype i = 0; i + 1 < m_lines.size(); ++i) {
        const LyricsLineModel &a = m_lines.at(i);
        const LyricsLineModel &b = m_lines.at(i + 1);
        if (b.startTime < a.startTime || a.endTime != b.startTime) {
            m_ordered = false;
            break;
        }
    }
}

int LyricsReaderModel::scan(qint64 position) const
{
    const qsizetype n = m_lines.size();
    if (n == 0)
        return 0;
    if (m_ordered) {
        // Consecutive lines touch ([start, next start)), so the last line starting
        // at or before the position is the only candidate.
        const auto it = std::upper_bound(m_lines.cbegin(), m_lines.cend(), position,
                                         [](qint64 p, const LyricsLineModel &l) { return p < l.startTime; });
        if (it != m_lines.cbegin()) {
            const auto idx = int(it - m_lines.cbegin()) - 1;
            if (m_lines.at(idx).contains(position))
                return idx;
        }
    } else {
        for (qsizetype i = 0; i < n; ++i) {
            if (m_lines.at(i).contains(position))
                return int(i);
        }
    }
    // Exactly at the end of the last line counts as beyond it: the view stays on
    // the last line instead of jumping back to the top.
    return position >= m_lines.last().endTime ? int(n - 1) : 0;
}

int LyricsReaderModel::getCurrentLine(qint64 position) const
{
    return scan(position);
}

int LyricsReaderModel::getCurrentLine(qint64 position, int hint) const
{
    // With ordered lines a line holding the position is the only one that does.
    if (m_ordered && hint >= 0 && hint < m_lines.size() && m_lines.at(hint).contains(position))
        return hint;
    return scan(position);
}

qint64 LyricsReaderModel::startTimeOf(int index) const
{
    return index >= 0 && index < m_lines.size() ? m_lines.at(index).startTime : 0;
}
