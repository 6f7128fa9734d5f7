#pragma once

#include "lyrics/LyricsModel.h"

// Builds a model from a main track and an optional secondary track:
//   LyricsModelBuilder::create().bindLyricToMain(chords).bindLyricToExt(lyrics).getModel()
// Each secondary line is attached to the main line with the same start and end.
class LyricsModelBuilder
{
public:
    static LyricsModelBuilder create() { return {}; }
    LyricsModelBuilder &bindLyricToMain(const QString &text);
    LyricsModelBuilder &bindLyricToExt(const QString &text);
    LyricsReaderModel getModel() const;

    // Last line without a timed word: how long it lasts.
    static constexpr qint64 lastLineMs = 5000;
    // Every line ends where the next starts; the last at the end of its last word, or 5 s after it starts.
    static void fillEndTimes(QList<LyricsLineModel> &lines);

private:
    QList<LyricsLineModel> m_main;
    QList<LyricsLineModel> m_ext;
};

// Builds models from QML (test scenes, the preview tool).
class LyricsModels : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE static LyricsReaderModel build(const QString &mainText, const QString &extText = {});
};
