/*
 * Builds the share text of an item and passes it on in one of three ways: as a signal for the
 * share sheet, to the clipboard, or as a mailto address for the desktop's e-mail program. The text
 * helpers are static and depend only on their arguments; shareFile alone looks up the store
 * address.
 */
#include "player/ShareFile.h"

#include "shell/DeploymentSettings.h"
#include "shell/Logging.h"
#include "shell/ModelRegistry.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>

QString ShareFile::subjectFor(const Media &item)
{
    return QStringLiteral("Cante  ") + item.title;
}

QString ShareFile::textFor(const Media &item, const QUrl &store)
{
    return QStringLiteral("Cante  ") + item.title + QLatin1Char('\n') +
           QStringLiteral("Através Tonvela Baixe o App agora em: ") + QLatin1Char(' ') +
           store.toString(QUrl::FullyEncoded);
}

QUrl ShareFile::mailtoUrl(const QString &subject, const QString &body)
{
    // Encoding each part separately keeps its "&" from ending the field: "A&B" becomes "A%26B".
    const QByteArray encoded = "mailto:?subject=" + QUrl::toPercentEncoding(subject) +
                               "&body=" + QUrl::toPercentEncoding(body);
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

void ShareFile::shareFile(const Media &item)
{
    ModelRegistry *registry = ModelRegistry::current();
    const DeploymentSettings *settings = registry ? registry->services().settings : nullptr;
    // Without a registry or settings the address is empty and the text simply ends after its fixed
    // wording.
    Q_EMIT shareRequested(subjectFor(item), textFor(item, settings ? settings->store : QUrl()));
}

void ShareFile::copyToClipboard(const QString &text)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

bool ShareFile::sendByEmail(const QString &subject, const QString &body)
{
    const bool opened = QDesktopServices::openUrl(mailtoUrl(subject, body));
    if (!opened)
        qCWarning(lcPlayer) << "no e-mail program for mailto";
    return opened;
}
