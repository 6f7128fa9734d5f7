#pragma once

#include <QJsonArray>
#include <QJsonObject>

#include <optional>

namespace tvs {

struct Ctx;

// One catalogue item as every media list carries it; none when the id is unknown.
// `viewer` (an e-mail, or empty) decides "user_liked" and hides comments they reported.
std::optional<QJsonObject> mediaObject(const Ctx &ctx, qint64 id, const QString &viewer);
bool mediaExists(qint64 id);

} // namespace tvs
