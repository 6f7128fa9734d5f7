#pragma once

#include <QHash>
#include <QObject>

#include <functional>

class Preferences;
class SQLiteDbProvider;
class UserStore;
class ApiClient;
class DeploymentSettings;
class Navigator;
class Alerts;
class Toasts;
class AudioOutput;
class FileDownloader;
class QQmlNetworkAccessManagerFactory;

// The services every model may use. Owned by whoever built the registry
// (the program or a test); the registry only hands them out.
struct Services
{
    Preferences *preferences = nullptr;
    SQLiteDbProvider *db = nullptr;
    // The signed-in user's row; the program hands in the database.
    UserStore *users = nullptr;
    ApiClient *api = nullptr;
    DeploymentSettings *settings = nullptr;
    Navigator *navigator = nullptr;
    Alerts *alerts = nullptr;
    Toasts *toasts = nullptr;
    // Network access for pictures, with the program's disk cache; unset means plain access.
    QQmlNetworkAccessManagerFactory *pictureAccess = nullptr;
    // Makes the audio output; unset means the preferred one (GStreamer, or Qt Multimedia; tests hand in a fake).
    std::function<AudioOutput *(QObject *parent)> audioOutputFactory;
    // The program's downloader; unset means the downloads model makes its own.
    FileDownloader *downloader = nullptr;
};

// The shared state models, keyed by type and created on first lookup. They
// live as long as the registry, which lives for the whole run.
class ModelRegistry : public QObject
{
    Q_OBJECT
public:
    explicit ModelRegistry(const Services &services, QObject *parent = nullptr);
    ~ModelRegistry() override;

    const Services &services() const { return m_services; }

    template <typename T>
    void registerModel(std::function<T *(ModelRegistry &)> factory)
    {
        m_factories.insert(&T::staticMetaObject, [factory](ModelRegistry &r) -> QObject * { return factory(r); });
    }

    template <typename T>
    T *get()
    {
        return static_cast<T *>(getByType(&T::staticMetaObject));
    }

    template <typename T>
    bool isCreated() const
    {
        return m_models.contains(&T::staticMetaObject);
    }

    // The registry the running program (or the current test) uses; QML
    // singletons resolve through it.
    static ModelRegistry *current();

private:
    QObject *getByType(const QMetaObject *type);

    Services m_services;
    QHash<const QMetaObject *, std::function<QObject *(ModelRegistry &)>> m_factories;
    QHash<const QMetaObject *, QObject *> m_models;
    QList<QObject *> m_creationOrder;
};

// Resolves a shared model for the QML engine without handing it ownership.
template <typename T>
T *qmlSharedModel()
{
    ModelRegistry *r = ModelRegistry::current();
    Q_ASSERT_X(r, "qmlSharedModel", "no model registry");
    return r->get<T>();
}
