#pragma once

#include <QImage>
#include <QString>

#include <cstdint>

namespace tvs::seed {

// Square cover of a track or category: colour field, shapes from the seed, the title.
QImage drawCover(const QString &title, const QString &caption, uint32_t color, uint32_t seed, int size);
// Wide picture for videos and live channels.
QImage drawBanner(const QString &title, const QString &caption, uint32_t color, uint32_t seed, QSize size);
// A live channel's picture: the clients lay the channel's title over its foot,
// so it carries only the colour field, the mark and "AO VIVO".
QImage drawLivePoster(uint32_t color, uint32_t seed, QSize size);
// One frame of a generated video lesson at time t.
QImage drawVideoFrame(const QString &title, const QString &caption, uint32_t color, double t, QSize size);

} // namespace tvs::seed
