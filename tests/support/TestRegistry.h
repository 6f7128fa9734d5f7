#pragma once

#include "shell/ModelRegistry.h"
#include "support/FakePorts.h"

#include <memory>

class Preferences;
class SQLiteDbProvider;

// A model registry over real preferences and database in the test's own home,
// with fake screen ports. Destroy and build again to simulate a restart.
class TestRegistry
{
public:
    TestRegistry();
    ~TestRegistry();

    ModelRegistry &registry() { return *m_registry; }
    Services &services() { return m_services; }
    Preferences &preferences() { return *m_prefs; }
    SQLiteDbProvider &db() { return *m_db; }
    FakeNavigator navigator;
    FakeAlerts alerts;
    FakeToasts toasts;

private:
    std::unique_ptr<Preferences> m_prefs;
    std::unique_ptr<SQLiteDbProvider> m_db;
    Services m_services;
    std::unique_ptr<ModelRegistry> m_registry;
};
