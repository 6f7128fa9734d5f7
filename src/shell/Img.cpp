/*
 * Turns an asset name into its resource URL: "a.png" gives "qrc:/assets/images/a.png".
 */
#include "shell/Img.h"

#include <QUrl>

QUrl Img::get(const QString &name)
{
    return QUrl(QStringLiteral("qrc:/") + path(name));
}
