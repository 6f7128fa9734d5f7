#pragma once

#include "shell/ModelRegistry.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

struct Media;
class QQmlEngine;
class QJSEngine;

// What the three-dot menu of a media tile offers and does. The screens give
// the item, where it is shown, and the key a download takes.
class MediaMenuActions : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit MediaMenuActions(ModelRegistry &registry, QObject *parent = nullptr);
    static MediaMenuActions *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE QStringList entries(const Media &item, bool downloadsFlag, bool playlistFlag) const;
    // Runs one entry; "Compartilhar" is the share sheet's, shown by the screen.
    Q_INVOKABLE void choose(const QString &entry, const Media &item, qint64 playlistId, const QString &address,
                            const QString &lyrics, const QString &chord);

private:
    ModelRegistry &m_registry;
};
