/*
 * Encodes texts for the server and decodes them strictly, with a lenient wrapper for display.
 */
#include "comments/CommentText.h"

#include <QByteArray>
#include <QStringDecoder>

namespace Utility {

QString getBase64EncodedString(const QString &text)
{
    // " Oi " is trimmed to the bytes 4F 69 and becomes "T2k=".
    return QString::fromLatin1(text.trimmed().toUtf8().toBase64());
}

std::optional<QString> decodeCommentText(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Base64 is ASCII: anything else cannot be valid.
    for (QChar c : trimmed) {
        if (c.unicode() > 0x7f)
            return std::nullopt;
    }
    const auto decoded = QByteArray::fromBase64Encoding(trimmed.toLatin1(), QByteArray::Base64Encoding |
                                                                                 QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    // Stateless makes a character cut off at the end of the bytes an error; otherwise the decoder
    // would hold it back for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString out = utf8.decode(*decoded);
    if (utf8.hasError())
        return std::nullopt;
    return out;
}

QString getBase64DecodedString(const QString &text)
{
    return decodeCommentText(text).value_or(text.trimmed());
}

} // namespace Utility
