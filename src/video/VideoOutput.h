#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// One video controller as the video screens see it: a source opened once,
// played as soon as it is ready, paused, sought, drawn into a surface (a
// QtMultimedia VideoOutput item). Screens never touch the platform's media
// classes; tests hand them a scripted fake.
class VideoOutput : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(VideoController)
    QML_UNCREATABLE("made by the video screens")
    Q_PROPERTY(QUrl source READ source NOTIFY changed)
    Q_PROPERTY(bool playing READ playing NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool hasFrame READ hasFrame NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(double duration READ durationForQml NOTIFY changed)
    Q_PROPERTY(double position READ positionForQml NOTIFY positionChanged)
    Q_PROPERTY(bool seekable READ seekable NOTIFY changed)

public:
    using QObject::QObject;

    // Opens the source and plays it once ready; called once per controller.
    virtual void open(const QUrl &source) = 0;
    Q_INVOKABLE virtual void play() = 0;
    Q_INVOKABLE virtual void pause() = 0;
    virtual void seek(qint64 ms) = 0;
    Q_INVOKABLE void seekTo(double ms) { seek(qint64(ms)); }
    // Where the frames go; null detaches.
    Q_INVOKABLE virtual void setSurface(QObject *surface) = 0;
    Q_INVOKABLE void togglePlay()
    {
        if (m_playing)
            pause();
        else
            play();
    }

    QUrl source() const { return m_source; }
    bool playing() const { return m_playing; }
    bool loading() const { return m_loading; }
    bool hasFrame() const { return m_hasFrame; }
    QString errorText() const { return m_errorText; }
    qint64 duration() const { return m_duration; }
    qint64 position() const { return m_position; }
    bool seekable() const { return m_seekable; }

    // What the user reads in the video area when the source cannot be played.
    static QString failureText() { return QStringLiteral("Não foi possível reproduzir este vídeo"); }

Q_SIGNALS:
    void changed();
    void positionChanged();

private:
    double durationForQml() const { return double(m_duration); }
    double positionForQml() const { return double(m_position); }

protected:
    // For the implementations: each setter notifies only on a change.
    void setSource(const QUrl &v) { assign(m_source, v); }
    void setPlaying(bool v) { assign(m_playing, v); }
    void setLoading(bool v) { assign(m_loading, v); }
    void setHasFrame(bool v) { assign(m_hasFrame, v); }
    void setErrorText(const QString &v) { assign(m_errorText, v); }
    void setDuration(qint64 v) { assign(m_duration, v); }
    void setSeekable(bool v) { assign(m_seekable, v); }
    void setPosition(qint64 v)
    {
        if (m_position == v)
            return;
        m_position = v;
        Q_EMIT positionChanged();
    }

private:
    template <typename T>
    void assign(T &field, const T &v)
    {
        if (field == v)
            return;
        field = v;
        Q_EMIT changed();
    }

    QUrl m_source;
    bool m_playing = false;
    bool m_loading = false;
    bool m_hasFrame = false;
    QString m_errorText;
    qint64 m_duration = 0;
    qint64 m_position = 0;
    bool m_seekable = false;
};
