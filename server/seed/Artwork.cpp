/*
 * Paints pictures with QPainter: covers, banners, live posters and single video frames. The still
 * pictures share one layer, a gradient with discs, a wave and the mark, whose shapes come from a
 * small generator seeded by the caller; covers and banners then get a caption band over it. Video
 * frames build their own background and take their motion from the time passed in.
 */
#include "Artwork.h"

#include <QFont>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace tvs::seed {

namespace {

// Xorshift generator. The state must not start at zero, which would yield zeros for ever; from any
// other start it never gets there.
struct Rng
{
    uint32_t s;
    uint32_t next()
    {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    double unit() { return (next() % 10000) / 10000.0; }
};

// Each disc draws four numbers (x, y, radius, hue) and the wave three, in that order. Adding or
// moving a draw changes the shapes that follow it for a given seed.
void background(QPainter &p, const QRect &r, const QColor &base, Rng &rng)
{
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, base.lighter(135));
    g.setColorAt(1, base.darker(220));
    p.fillRect(r, g);
    p.setPen(Qt::NoPen);
    // Soft discs and a wave: shapes differ from item to item.
    for (int i = 0; i < 6; ++i) {
        const double x = r.left() + rng.unit() * r.width();
        const double y = r.top() + rng.unit() * r.height();
        const double radius = (0.12 + rng.unit() * 0.35) * std::min(r.width(), r.height());
        QRadialGradient rg(QPointF(x, y), radius);
        // Shifts the base hue by -45 to +44 degrees. Adding 360 before the remainder keeps it from
        // going negative: hue 10 with a draw of 0 gives 325, not -35.
        QColor c = QColor::fromHsv((base.hsvHue() + int(rng.next() % 90) - 45 + 360) % 360, 160, 255);
        c.setAlpha(90);
        rg.setColorAt(0, c);
        // Same hue at alpha 0, so the rim fades out without a dark ring.
        c.setAlpha(0);
        rg.setColorAt(1, c);
        p.setBrush(rg);
        p.drawEllipse(QPointF(x, y), radius, radius);
    }
    QPainterPath wave;
    const double amp = r.height() * (0.04 + rng.unit() * 0.05);
    const double phase = rng.unit() * 6.28;
    const double y0 = r.top() + r.height() * (0.55 + rng.unit() * 0.15);
    wave.moveTo(r.left(), r.bottom());
    for (int x = 0; x <= r.width(); x += 4)
        wave.lineTo(r.left() + x, y0 + amp * std::sin(phase + x * 6.28 / r.width() * 2));
    wave.lineTo(r.right(), r.bottom());
    wave.closeSubpath();
    p.setBrush(QColor(255, 255, 255, 38));
    p.drawPath(wave);
}

void caption(QPainter &p, const QRect &r, const QString &title, const QString &sub, double scale)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 110));
    // bottom() is the last row inside, hence band + 1 rows below: at 400 pixels the band is 120
    // and covers rows 279 to 399.
    const int band = int(r.height() * 0.30);
    p.drawRect(QRect(r.left(), r.bottom() - band, r.width(), band + 1));
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(std::max(10, int(r.height() * 0.085 * scale)));
    const int margin = int(r.width() * 0.06);
    const QRect titleBox(r.left() + margin, r.bottom() - band + margin / 2, r.width() - 2 * margin, band * 6 / 10);
    // A title that wraps to two lines at the full size would run into the line below it.
    const int smallest = std::max(8, f.pixelSize() * 6 / 10);
    // Shrinks a pixel at a time but not below 60 % of the full size, so the loop ends even for a
    // title that never fits. A 400-pixel cover starts at 34 and stops at 20, against a box 72
    // pixels high.
    while (f.pixelSize() > smallest &&
           QFontMetrics(f).boundingRect(titleBox, Qt::TextWordWrap, title).height() > titleBox.height())
        f.setPixelSize(f.pixelSize() - 1);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, title);
    f.setBold(false);
    f.setPixelSize(std::max(8, int(r.height() * 0.05 * scale)));
    p.setFont(f);
    p.setPen(QColor(255, 255, 255, 210));
    p.drawText(QRect(titleBox.left(), titleBox.bottom(), titleBox.width(), band * 3 / 10),
               Qt::AlignLeft | Qt::AlignTop, sub);
}

void mark(QPainter &p, const QRect &r)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(std::max(8, r.height() / 18));
    p.setFont(f);
    p.setPen(QColor(255, 255, 255, 200));
    p.drawText(r.adjusted(r.width() / 20, r.height() / 25, -r.width() / 20, 0), Qt::AlignRight | Qt::AlignTop,
               QStringLiteral("♪ Tonvela"));
}

// The colour field and the mark, with `p` left open for what goes over them.
void field(QPainter &p, const QRect &r, uint32_t color, uint32_t mixedSeed)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    Rng rng{mixedSeed};
    background(p, r, QColor::fromRgb(color), rng);
    mark(p, r);
}

} // namespace

QImage drawCover(const QString &title, const QString &sub, uint32_t color, uint32_t seed, int size)
{
    QImage img(size, size, QImage::Format_RGB32);
    QPainter p(&img);
    // The product wraps modulo 2^32 and scatters neighbouring seeds; adding 1 keeps seed 0 from
    // giving a zero state. field covers every pixel, which a new QImage leaves uninitialised.
    field(p, img.rect(), color, seed * 2654435761u + 1);
    caption(p, img.rect(), title, sub, 1.0);
    return img;
}

QImage drawBanner(const QString &title, const QString &sub, uint32_t color, uint32_t seed, QSize size)
{
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    // The offset differs from drawCover's, so one seed gives different shapes on a cover and a
    // banner.
    field(p, img.rect(), color, seed * 2654435761u + 7);
    caption(p, img.rect(), title, sub, 1.2);
    return img;
}

QImage drawLivePoster(uint32_t color, uint32_t seed, QSize size)
{
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    field(p, img.rect(), color, seed * 2654435761u + 7);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(std::max(8, size.height() / 18));
    p.setFont(f);
    p.setPen(QColor(255, 255, 255, 230));
    p.drawText(img.rect().adjusted(size.width() / 20, size.height() / 25, 0, 0), Qt::AlignLeft | Qt::AlignTop,
               QStringLiteral("● AO VIVO"));
    return img;
}

QImage drawVideoFrame(const QString &title, const QString &sub, uint32_t color, double t, QSize size)
{
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor base = QColor::fromRgb(color);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, base.lighter(120));
    g.setColorAt(1, base.darker(250));
    p.fillRect(img.rect(), g);
    // A bouncing ball over a stave: the lesson's "singer" moving through a scale.
    p.setPen(QPen(QColor(255, 255, 255, 90), 1));
    const double top = size.height() * 0.25, gap = size.height() * 0.08;
    for (int i = 0; i < 5; ++i)
        p.drawLine(QPointF(0, top + i * gap), QPointF(size.width(), top + i * gap));
    // Two steps a second, starting over every 4 seconds. Each step climbs half a gap, and the hop
    // is back at zero when the next begins. At t = 1.25 the step is 2.5: x is 35 % of the width, y
    // one gap above the lowest line plus a hop of 0.6 gap.
    const double step = std::fmod(t * 2.0, 8.0);
    const double x = size.width() * (0.1 + 0.8 * step / 8.0);
    const double y = top + 4 * gap - (int(step) % 8) * gap / 2 - std::abs(std::sin(t * 3.14159 * 2)) * gap * 0.6;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 235, 59));
    p.drawEllipse(QPointF(x, y), gap * 0.45, gap * 0.45);
    caption(p, img.rect(), title, sub, 1.0);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(std::max(8, size.height() / 16));
    p.setFont(f);
    p.setPen(Qt::white);
    // Cut off, not rounded: 75.9 shows as 1:15.
    const int secs = int(t);
    p.drawText(img.rect().adjusted(8, 6, -8, 0), Qt::AlignLeft | Qt::AlignTop,
               QStringLiteral("%1:%2").arg(secs / 60).arg(secs % 60, 2, 10, QLatin1Char('0')));
    return img;
}

} // namespace tvs::seed
