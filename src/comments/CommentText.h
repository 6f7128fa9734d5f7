#pragma once

#include <QString>

#include <optional>

// Comment and reply texts travel and are stored encoded: trimmed, UTF-8,
// standard Base64 with padding. They are decoded only to be shown or edited.
namespace Utility {

QString getBase64EncodedString(const QString &text);
// The decoded text; content that is not Base64, or whose bytes are not UTF-8,
// comes back as it came (trimmed), so a row always shows something.
QString getBase64DecodedString(const QString &text);
// The decoded text, or nothing when the content is not Base64 of UTF-8.
std::optional<QString> decodeCommentText(const QString &text);

} // namespace Utility
