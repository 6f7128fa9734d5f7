#pragma once

#include "library/Downloads.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class ModelRegistry;

// The downloads screen ("/downloader"): starts the download it was opened
// with, filters the list by title, and plays a finished entry.
class DownloaderState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY filterChanged)
public:
    explicit DownloaderState(QObject *parent = nullptr);
    DownloaderState(ModelRegistry *registry, QObject *parent = nullptr);

    QString filter() const { return m_filter; }
    void setFilter(const QString &filter);

    // The screen opened with these route arguments: an entry in `item` starts downloading.
    Q_INVOKABLE void open(const QVariant &routeArguments);
    // An empty filter shows every entry; otherwise titles containing it, ignoring case.
    Q_INVOKABLE static bool matches(const QString &title, const QString &filter);
    // A tap: a finished audio entry plays with the finished audio entries as
    // its queue; a finished video opens the video player; anything else waits.
    Q_INVOKABLE void openEntry(const Downloads &entry);
    // The item the entry's menu acts on.
    Q_INVOKABLE QVariant mediaOf(const Downloads &entry) const;

Q_SIGNALS:
    void filterChanged();

private:
    ModelRegistry *m_registry;
    QString m_filter;
};
