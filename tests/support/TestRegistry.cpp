/*
 * Assembles the services a set of models needs, choosing for each between the caller's object and
 * one owned here, then builds the registry over them. The services outlive the registry, so it can
 * be dropped and rebuilt while preferences and database stay. With startNow off, the caller can
 * still change services() before calling start().
 */
#include "app/App.h"
#include "support/TestRegistry.h"

#include "api/HttpApiClient.h"
#include "library/SQLiteDbProvider.h"
#include "support/FakeApiClient.h"
#include "shell/AppStateNotifier.h"
#include "shell/DeploymentSettings.h"
#include "shell/Preferences.h"
#include "support/FakeAudioOutput.h"

#include <QTemporaryDir>

TestRegistry::TestRegistry() : TestRegistry(Options{}) {}

TestRegistry::TestRegistry(const Options &options) : m_settings(std::make_unique<DeploymentSettings>())
{
    if (options.tempPreferences) {
        m_prefsDir = std::make_unique<QTemporaryDir>();
        // The directory is a member so that it lasts as long as the preferences file inside it.
        m_prefs = std::make_unique<Preferences>(m_prefsDir->filePath(QStringLiteral("prefs.ini")));
    } else {
        m_prefs = std::make_unique<Preferences>();
    }
    if (options.database) {
        m_db = std::make_unique<SQLiteDbProvider>();
        // One object fills both roles, so users and library share a database.
        m_services.db = m_db.get();
        m_services.users = m_db.get();
    }
    m_settings->contactEmail = QStringLiteral("contato@tonvela.test");
    if (!options.server.isEmpty())
        m_ownApi = std::make_unique<HttpApiClient>(options.server);
    m_services.preferences = m_prefs.get();
    m_services.settings = m_settings.get();
    // With a server address given, the client owned here wins over options.api.
    m_services.api = m_ownApi ? m_ownApi.get() : options.api;
    m_services.navigator = options.navigator ? options.navigator : &navigator;
    m_services.alerts = options.alerts ? options.alerts : &alerts;
    m_services.toasts = options.toasts ? options.toasts : &toasts;
    // A given factory comes first, even with realAudio set. With realAudio alone, the factory is
    // left as Services has it.
    if (options.audioOutputFactory)
        m_services.audioOutputFactory = options.audioOutputFactory;
    else if (!options.realAudio)
        m_services.audioOutputFactory = [this](QObject *parent) { return output = new FakeAudioOutput(parent); };
    if (options.startNow)
        start();
}

// A null or real client makes the cast below give null, and there is nothing to settle.
TestRegistry::~TestRegistry()
{
    // Calls still on their way end before the models go, as they would in a
    // run; a call left waiting would keep its callers' coroutines forever.
    if (auto *fake = qobject_cast<FakeApiClient *>(m_services.api))
        fake->settle();
    stop();
    m_prefs->sync();
}

void TestRegistry::start()
{
    m_registry = std::make_unique<ModelRegistry>(m_services);
    App::registerSharedModels(*m_registry);
}

void TestRegistry::stop()
{
    m_registry.reset();
}

// References to the registry taken before this call are dangling afterwards; fetch them again.
void TestRegistry::restart()
{
    stop();
    m_prefs->sync();
    start();
}

// Needs a started registry, since the notifier is fetched from it.
void TestRegistry::signIn(const QString &email, const QString &name)
{
    m_registry->get<AppStateNotifier>()->setUserData({email, name});
}
