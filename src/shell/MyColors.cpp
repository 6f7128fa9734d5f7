/*
 * Reads "#rrggbb" text into opaque colours, as "#ef4437" into 0xFFEF4437; unreadable digits give
 * black.
 */
#include "shell/MyColors.h"

QColor MyColors::primary()
{
    static const QColor c = hexToColor(QStringLiteral("#ef4437"));
    return c;
}

QColor MyColors::hexToColor(const QString &text)
{
    bool ok = false;
    const uint rgb = text.mid(1, 6).toUInt(&ok, 16);
    return QColor::fromRgba(0xFF000000u | (ok ? rgb : 0u));
}
