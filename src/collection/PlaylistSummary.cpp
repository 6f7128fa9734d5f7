/*
 * Fills one playlist row by running up to three library reads one after another and publishing
 * their answers together. A new playlist id, a new item or a changed library leads to reload(),
 * which raises m_generation. load() gives that number to the callback, which drops its answers if
 * a newer reload has begun since. The count, cover and membership change nowhere but in that
 * callback.
 */
#include "collection/PlaylistSummary.h"

#include "api/Media.h"
#include "library/PlaylistsModel.h"
#include "shell/ModelRegistry.h"

#include <QCoroTask>
#include <QPointer>

namespace {

QCoro::Task<void> readSummary(QPointer<PlaylistSummary> summary, PlaylistsModel *model, qint64 id,
                              std::optional<Media> media, std::function<void(const Result<int> &,
                                                                              const Result<QString> &,
                                                                              const Result<bool> &)> apply)
{
    // Summary and model can each be destroyed while a read is suspended, so both are checked again
    // before the model is used for the next one.
    QPointer<PlaylistsModel> guard(model);
    const Result<int> count = co_await model->getPlaylistMediaCount(id);
    if (!summary || !guard)
        co_return;
    const Result<QString> cover = co_await model->getPlayListFirstMediaThumbnail(id);
    if (!summary || !guard)
        co_return;
    // Without an item the third read is skipped and membership stays a successful false.
    Result<bool> added = false;
    if (media)
        added = co_await model->isMediaAddedToPlaylist(*media, id);
    if (!summary)
        co_return;
    apply(count, cover, added);
}

} // namespace

PlaylistSummary::PlaylistSummary(QObject *parent) : PlaylistSummary(ModelRegistry::current(), parent) {}

PlaylistSummary::PlaylistSummary(ModelRegistry *registry, QObject *parent) : QObject(parent), m_registry(registry)
{
    if (m_registry) {
        if (PlaylistsModel *model = m_registry->get<PlaylistsModel>())
            connect(model, &PlaylistsModel::revisionChanged, this, &PlaylistSummary::reload);
    }
}

void PlaylistSummary::setPlaylistId(qint64 id)
{
    if (id == m_playlistId)
        return;
    m_playlistId = id;
    Q_EMIT playlistIdChanged();
    reload();
}

void PlaylistSummary::setMedia(const QVariant &media)
{
    m_media = media;
    Q_EMIT mediaChanged();
    reload();
}

QString PlaylistSummary::countText() const
{
    return m_countFailed ? QStringLiteral("0 item") : QString::number(m_count) + QStringLiteral(" item(s)");
}

// The text depends on the count and on the failure flag, so it is compared before and after. When
// a shown 0 is followed by a failed read, the count stays 0, but "0 item(s)" becomes "0 item" and
// only countTextChanged is sent.
void PlaylistSummary::setCount(int count, bool failed)
{
    const QString before = countText();
    if (count != m_count) {
        m_count = count;
        Q_EMIT countChanged();
    }
    m_countFailed = failed;
    if (countText() != before)
        Q_EMIT countTextChanged();
}

void PlaylistSummary::reload()
{
    if (m_playlistId < 0 || !m_registry)
        return;
    // Two quick calls start loads 1 and 2; when the answers of load 1 arrive, m_generation is
    // already 2 and they are dropped.
    load(++m_generation);
}

void PlaylistSummary::load(int generation)
{
    PlaylistsModel *model = m_registry->get<PlaylistsModel>();
    std::optional<Media> media;
    if (m_media.canConvert<Media>() && m_media.isValid())
        media = m_media.value<Media>();
    QPointer<PlaylistSummary> self(this);
    readSummary(self, model, m_playlistId, media,
                [self, generation, hasMedia = media.has_value()](const Result<int> &count, const Result<QString> &cover,
                                                                 const Result<bool> &added) {
                    if (!self || generation != self->m_generation)
                        return;
                    self->setCount(count ? *count : 0, !count);
                    const QString thumb = cover ? *cover : QString();
                    if (thumb != self->m_thumbnail) {
                        self->m_thumbnail = thumb;
                        Q_EMIT self->thumbnailChanged();
                    }
                    // A failed membership read counts as "not in the playlist".
                    const bool isIn = hasMedia && added && *added;
                    if (isIn != self->m_added) {
                        self->m_added = isIn;
                        Q_EMIT self->addedChanged();
                    }
                    // Sent even when no value differed, and after the property signals, so a
                    // listener sees the final state.
                    Q_EMIT self->loaded();
                });
}
