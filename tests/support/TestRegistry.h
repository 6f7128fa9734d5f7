#pragma once

#include "shell/ModelRegistry.h"
#include "support/FakePorts.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class ApiClient;
class AudioOutput;
class FakeAudioOutput;
class Preferences;
class QTemporaryDir;
class SQLiteDbProvider;
struct DeploymentSettings;

// The shared models over services of the test's own: preferences and database
// in the test's home, deployment settings with a test contact address, fake
// screen ports and a fake audio output, each replaceable through Options.
// Destroy and build again, or restart(), to simulate a new run.
class TestRegistry
{
public:
    struct Options
    {
        // The server client (a FakeApiClient, say); or, with `server` set, an
        // HttpApiClient to that address owned here.
        ApiClient *api = nullptr;
        QUrl server{};
        // Makes the audio output. Unset: a FakeAudioOutput, kept in `output`,
        // unless `realAudio` asks for the program's own.
        std::function<AudioOutput *(QObject *)> audioOutputFactory{};
        bool realAudio = false;
        // The database, also as the user store; without it models see none.
        bool database = true;
        // Preferences in a temporary file instead of the home's, for tests that
        // must not see what an earlier case stored.
        bool tempPreferences = false;
        // Screen ports in place of the fakes (the program window's real ones).
        Navigator *navigator = nullptr;
        Alerts *alerts = nullptr;
        Toasts *toasts = nullptr;
        // Build the registry now; otherwise start() does, once the test has
        // adjusted services().
        bool startNow = true;
    };

    TestRegistry();
    explicit TestRegistry(const Options &options);
    ~TestRegistry();
    TestRegistry(const TestRegistry &) = delete;
    TestRegistry &operator=(const TestRegistry &) = delete;

    ModelRegistry &registry() { return *m_registry; }
    Services &services() { return m_services; }
    Preferences &preferences() { return *m_prefs; }
    SQLiteDbProvider &db() { return *m_db; }
    DeploymentSettings &settings() { return *m_settings; }

    // Builds the registry over services() and registers the shared models.
    void start();
    // Drops the models (they go before the services they use).
    void stop();
    // A new run over the same services: the models are built again.
    void restart();
    // Signs a user in as the sign-in screen would (stored and current).
    void signIn(const QString &email, const QString &name = QStringLiteral("Bia"));

    FakeNavigator navigator;
    FakeAlerts alerts;
    FakeToasts toasts;
    // The fake audio output the player made last (null until one is made).
    FakeAudioOutput *output = nullptr;

private:
    std::unique_ptr<QTemporaryDir> m_prefsDir;
    std::unique_ptr<Preferences> m_prefs;
    std::unique_ptr<SQLiteDbProvider> m_db;
    std::unique_ptr<DeploymentSettings> m_settings;
    std::unique_ptr<ApiClient> m_ownApi;
    Services m_services;
    std::unique_ptr<ModelRegistry> m_registry;
};
