#pragma once

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class ModelRegistry;
class QQmlEngine;
class QJSEngine;

// The screens the video screens and live tiles open, with their arguments.
class VideoRoutes : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit VideoRoutes(ModelRegistry *registry, QObject *parent = nullptr);
    static VideoRoutes *create(QQmlEngine *, QJSEngine *);

    // "/addplaylists" for a Media record.
    Q_INVOKABLE void openAddToPlaylist(const QVariant &item);
    // "/downloader" with a download of a catalogue Media record in the key it carries.
    Q_INVOKABLE void openDownload(const QVariant &item);
    // "/livetvplayer" for a LiveStreams record, with the list it was picked from.
    Q_INVOKABLE void openLive(const QVariantList &list, const QVariant &stream);

private:
    ModelRegistry *m_registry;
};
