#pragma once

#include "video/VideoOutput.h"

#include <QStringList>

// A scripted video controller. Every call is written to a journal shared by
// all fakes of a test as "<source> <call>", so tests see the order across
// controllers (the old one paused before the new one opens).
class FakeVideoOutput : public VideoOutput
{
    Q_OBJECT
public:
    FakeVideoOutput(QStringList *journal, QObject *parent) : VideoOutput(parent), m_journal(journal) {}
    ~FakeVideoOutput() override { note(QStringLiteral("released")); }

    void open(const QUrl &source) override
    {
        setSource(source);
        setLoading(true);
        note(QStringLiteral("open"));
    }
    void play() override
    {
        setPlaying(true);
        note(QStringLiteral("play"));
    }
    void pause() override
    {
        setPlaying(false);
        note(QStringLiteral("pause"));
    }
    void seek(qint64 ms) override
    {
        setPosition(ms);
        note(QStringLiteral("seek %1").arg(ms));
    }
    void setSurface(QObject *s) override { surface = s; }

    // What the platform would report.
    void sendFirstFrame(qint64 durationMs)
    {
        setDuration(durationMs);
        setSeekable(true);
        setPlaying(true);
        setHasFrame(true);
        setLoading(false);
    }
    void sendError(const QString &text)
    {
        setLoading(false);
        setPlaying(false);
        setErrorText(text);
    }

    QObject *surface = nullptr;

private:
    void note(const QString &call)
    {
        if (m_journal)
            m_journal->append(source().toString() + QLatin1Char(' ') + call);
    }
    QStringList *m_journal;
};
