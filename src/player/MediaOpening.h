#pragma once

#include <QList>

struct Media;
struct Categories;
class ModelRegistry;

// What a tap on a catalogue card or tile does.
namespace MediaOpening {
// An audio item (mediaType "audio", any case) is queued with the list's items
// of its type and "/playerpage" opens; anything else opens "/videoplayer"
// with the item and the list's items of its type.
void openMedia(ModelRegistry &registry, const QList<Media> &list, const Media &item);
// "/categoriesmedia" for the category.
void openCategory(ModelRegistry &registry, const Categories &category);
} // namespace MediaOpening
