#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class MediaListModel;
class ModelRegistry;

// The home feed's "Meus Favoritos": the first favourites, following every
// change of the favourites list without reloading the feed.
class FavouritesStrip : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MediaListModel *items READ items CONSTANT)
public:
    static constexpr int shown = 10;

    explicit FavouritesStrip(QObject *parent = nullptr);
    explicit FavouritesStrip(ModelRegistry *registry, QObject *parent = nullptr);

    MediaListModel *items() const { return m_items; }

private:
    void follow();

    ModelRegistry *m_registry;
    MediaListModel *m_items;
};
