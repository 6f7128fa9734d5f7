#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Pictures kept on disk as they were last shown: decoded, cropped and rounded,
// at the size asked for. A start that finds its covers here shows them in the
// screen's first frame, read in a few microseconds each, instead of decoding
// them again on the picture thread a frame or two later.
// One folder for the run; safe from any thread.
class PictureStore : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // Empty: nothing is kept and nothing found.
    static void setDirectory(const QString &directory);
    static QString directory();
    // What the folder may hold; the pictures used longest ago go first.
    static constexpr qint64 maximumBytes = 24LL * 1024 * 1024;

    // Whether the picture `id` (an image provider id) is kept for that size.
    Q_INVOKABLE static bool has(const QString &id, int width, int height);
    // The kept picture, or a null image (none, or a damaged file, which is removed).
    static QImage load(const QString &id, QSize size);
    static bool store(const QString &id, QSize size, const QImage &picture);
    // Removes the oldest files until the folder holds at most `maxBytes`, and the
    // part files of writes that were cut off.
    static void prune(qint64 maxBytes = maximumBytes);

    static QString fileFor(const QString &id, QSize size);
};
