#include "app/App.h"
#include "support/TestRegistry.h"

#include "library/SQLiteDbProvider.h"
#include "shell/Preferences.h"

TestRegistry::TestRegistry()
    : m_prefs(std::make_unique<Preferences>()), m_db(std::make_unique<SQLiteDbProvider>())
{
    m_services.preferences = m_prefs.get();
    m_services.db = m_db.get();
    m_services.users = m_db.get();
    m_services.navigator = &navigator;
    m_services.alerts = &alerts;
    m_services.toasts = &toasts;
    m_registry = std::make_unique<ModelRegistry>(m_services);
    App::registerSharedModels(*m_registry);
}

TestRegistry::~TestRegistry()
{
    m_registry.reset();
    m_prefs->sync();
}
