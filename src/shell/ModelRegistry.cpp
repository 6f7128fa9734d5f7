/*
 * Creates each shared model on its first lookup, through the factory registered for its type, and
 * returns that same object afterwards. The registry built last is the one current() gives.
 */
#include "shell/ModelRegistry.h"

#include "shell/Logging.h"

#include <QJSEngine>

namespace {
ModelRegistry *s_current = nullptr;
}

ModelRegistry::ModelRegistry(const Services &services, QObject *parent) : QObject(parent), m_services(services)
{
    s_current = this;
}

ModelRegistry::~ModelRegistry()
{
    // Destroy in reverse creation order: later models may use earlier ones.
    for (auto it = m_creationOrder.crbegin(); it != m_creationOrder.crend(); ++it)
        delete *it;
    // A newer registry may have taken the place already and must keep it.
    if (s_current == this)
        s_current = nullptr;
}

ModelRegistry *ModelRegistry::current()
{
    return s_current;
}

QObject *ModelRegistry::getByType(const QMetaObject *type)
{
    if (QObject *existing = m_models.value(type))
        return existing;
    const auto factory = m_factories.value(type);
    if (!factory) {
        qCCritical(lcShell) << "no shared model registered =" << type->className();
        return nullptr;
    }
    // The factory may look up other models; those finish first, so they come earlier in the
    // creation order and are deleted after this one.
    QObject *model = factory(*this);
    QJSEngine::setObjectOwnership(model, QJSEngine::CppOwnership);
    m_models.insert(type, model);
    m_creationOrder.append(model);
    return model;
}
