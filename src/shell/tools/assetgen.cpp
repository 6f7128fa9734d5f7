// Draws the program's image assets at build time, so none is downloaded.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>

#include <cmath>
#include <cstdio>

namespace {

// Shared by the logo's disc and every second spotlight beam.
const QColor kBrand(0xEF, 0x44, 0x37);

QImage drawLogo()
{
    QImage img(1000, 240, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    // A disc with a stylised treble of three bars rising like a key change.
    p.setBrush(kBrand);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(20, 20, 200, 200));
    p.setBrush(Qt::white);
    const double heights[] = {70, 110, 150};
    for (int i = 0; i < 3; ++i)
        p.drawRoundedRect(QRectF(62 + i * 42, 190 - heights[i], 26, heights[i]), 10, 10);

    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(150);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(250, 0, 750, 240), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Tonvela"));
    p.end();
    return img;
}

// A dark stage: a gradient, soft spotlights and a staff of lines.
void drawStage(const QString &path, int w, int h, quint32 seed, double lightShift)
{
    // No alpha channel, as JPEG can't store one.
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, 0, h);
    bg.setColorAt(0, QColor(0x12, 0x0a, 0x14));
    bg.setColorAt(0.6, QColor(0x2a, 0x0c, 0x10));
    bg.setColorAt(1, QColor(0x05, 0x05, 0x08));
    p.fillRect(img.rect(), bg);

    // A fixed seed repeats the same number sequence, so rebuilding doesn't scatter the specks
    // anew.
    QRandomGenerator rng(seed);
    for (int i = 0; i < 5; ++i) {
        // The beams are centred at 10, 30, 50, 70 and 90 percent of the width, plus the shift:
        // 0.05 moves each one 54 pixels right in an image 1080 wide.
        const double cx = w * (0.1 + 0.2 * i + lightShift);
        QRadialGradient spot(QPointF(cx, h * 0.05), h * 0.9);
        QColor c = i % 2 ? kBrand : QColor(0xff, 0xc8, 0x70);
        c.setAlpha(70);
        spot.setColorAt(0, c);
        // The same colour with zero alpha, so the light fades out without changing its hue.
        c.setAlpha(0);
        spot.setColorAt(1, c);
        QPainterPath beam;
        // A trapezoid 24 pixels wide at the top that spreads to 36 percent of the image's width at
        // the bottom.
        beam.moveTo(cx - 12, 0);
        beam.lineTo(cx + 12, 0);
        beam.lineTo(cx + w * 0.18, h);
        beam.lineTo(cx - w * 0.18, h);
        beam.closeSubpath();
        p.fillPath(beam, spot);
    }

    p.setPen(QPen(QColor(255, 255, 255, 40), 2));
    for (int line = 0; line < 5; ++line) {
        QPainterPath staff;
        // The five lines start 72 percent of the way down, 14 pixels apart.
        const double base = h * 0.72 + line * 14;
        staff.moveTo(0, base);
        for (int x = 0; x <= w; x += 20)
            staff.lineTo(x, base + 18 * std::sin(x / double(w) * 6.283 + line * 0.2));
        p.drawPath(staff);
    }
    for (int i = 0; i < 120; ++i) {
        // bounded() excludes its limit: alpha runs from 20 to 79, and the radius below from 1 to
        // 3.
        QColor dust(255, 255, 255, 20 + rng.bounded(60));
        p.setPen(Qt::NoPen);
        p.setBrush(dust);
        const double r = 1 + rng.bounded(3);
        p.drawEllipse(QPointF(rng.bounded(w), rng.bounded(h)), r, r);
    }
    p.end();
    img.save(path, "JPEG", 85);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: tonvela_assetgen OUTDIR\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const QImage logo = drawLogo();
    logo.save(out.filePath(QStringLiteral("logo_tonvela.png")));
    // The header's logo at the width the main window shows it, made from the file as the
    // window would decode it at that width: a sixteenth of the pixels, read in a fraction
    // of a millisecond, so the window can read it while its page is made.
    QImageReader header(out.filePath(QStringLiteral("logo_tonvela.png")));
    header.setScaledSize(QSize(250, 60));
    header.read().save(out.filePath(QStringLiteral("logo_tonvela_250.png")));
    // The logo's disc at 12 pixels, for the start's shader warm-up: a picture with an
    // alpha channel, drawn as the logo and the covers are, that decodes in microseconds.
    logo.copy(0, 0, 240, 240)
        .scaled(12, 12, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .save(out.filePath(QStringLiteral("warmup_mark.png")));
    drawStage(out.filePath(QStringLiteral("screen1.jpeg")), 1080, 1920, 7, 0.0);
    drawStage(out.filePath(QStringLiteral("bottom.jpeg")), 1080, 720, 11, 0.05);
    return 0;
}
