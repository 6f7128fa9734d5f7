#pragma once

#include "shell/ModelRegistry.h"
#include "support/FakePorts.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QUrl>

#include <memory>

class ApiClient;
class FakeAudioOutput;
class Preferences;
class SQLiteDbProvider;
struct DeploymentSettings;

// A registry for the browsing models: real preferences and database in the
// test's home, the given server client, fake screen ports and a silent audio
// output that records what it was asked to play.
class BrowseFixture
{
public:
    explicit BrowseFixture(ApiClient *api);
    ~BrowseFixture();

    ModelRegistry &registry() { return *m_registry; }
    SQLiteDbProvider &db() { return *m_db; }
    // Signs a user in as the sign-in screen would (stored and current).
    void signIn(const QString &email, const QString &name = QStringLiteral("Bia"));

    FakeNavigator navigator;
    FakeAlerts alerts;
    FakeToasts toasts;
    // The audio output the player made (null until something plays).
    FakeAudioOutput *output = nullptr;

private:
    std::unique_ptr<Preferences> m_prefs;
    std::unique_ptr<SQLiteDbProvider> m_db;
    std::unique_ptr<DeploymentSettings> m_settings;
    std::unique_ptr<ModelRegistry> m_registry;
};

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
