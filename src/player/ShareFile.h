#pragma once

#include "api/Media.h"

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// The share sheet of a desktop: the subject and text of an item, which the
// user copies or sends by e-mail (ShareSheet.qml shows them).
class ShareFile : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    static QString subjectFor(const Media &item);
    // The store address is a deployment setting.
    static QString textFor(const Media &item, const QUrl &store);
    // A mailto: address with the subject and body fully percent-encoded, so
    // nothing in a title can add recipients or header fields.
    Q_INVOKABLE static QUrl mailtoUrl(const QString &subject, const QString &body);

    // Asks the open share sheet to show the item's subject and text.
    Q_INVOKABLE void shareFile(const Media &item);
    Q_INVOKABLE void copyToClipboard(const QString &text);
    // Opens the user's e-mail program; false when none is set up.
    Q_INVOKABLE bool sendByEmail(const QString &subject, const QString &body);

Q_SIGNALS:
    void shareRequested(const QString &subject, const QString &text);
};
