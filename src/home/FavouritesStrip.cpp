/*
 * Copies the head of the bookmarks list into its own list model, again on each change signal.
 */
#include "home/FavouritesStrip.h"

#include "catalogue/MediaListModel.h"
#include "library/BookmarksModel.h"
#include "shell/ModelRegistry.h"

FavouritesStrip::FavouritesStrip(QObject *parent) : FavouritesStrip(ModelRegistry::current(), parent) {}

FavouritesStrip::FavouritesStrip(ModelRegistry *registry, QObject *parent)
    : QObject(parent), m_registry(registry), m_items(new MediaListModel(registry, this))
{
    if (!m_registry)
        return;
    connect(m_registry->get<BookmarksModel>(), &BookmarksModel::bookmarksChanged, this, &FavouritesStrip::follow);
    // The signal reports only later changes, so the first fill is done here.
    follow();
}

void FavouritesStrip::follow()
{
    // A list shorter than the limit is taken whole.
    m_items->setItems(m_registry->get<BookmarksModel>()->list().mid(0, shown));
}
