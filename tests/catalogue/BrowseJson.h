#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// Server answers as the service sends them.
namespace BrowseJson {
// Where covers, thumbnails and streams point ("http://127.0.0.1:9", closed, unless set).
void setAssetBase(const QString &base);
QJsonObject media(qint64 id, const QString &type = QStringLiteral("audio"), const QString &title = {});
// `count` media objects with ids first, first + 1, ...
QJsonArray mediaRange(qint64 first, int count, const QString &type = QStringLiteral("audio"));
QJsonObject category(qint64 id, const QString &name, qint64 mediaCount = 0);
QJsonObject subCategory(qint64 id, const QString &name);
QJsonObject liveStream(qint64 id);
// A "discover" answer with one element in every section.
QJsonObject discover();
} // namespace BrowseJson
