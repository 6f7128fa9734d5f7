// A stand-in for YouTube's embed page, so the embedded player works offline and
// in tests: GET /embed/<id>?options plays one of this service's own MP4s and
// shows the id and the options it was given, as text.
#include "Api.h"
#include "Config.h"
#include "Endpoints.h"

#include <httplib.h>

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QStringList>

namespace tvs {

namespace {

// Makes text fit for HTML content and quoted attributes. Qt's function leaves the single quote
// alone, so it is replaced afterwards; done first, the & of its entity would be escaped again.
QString escaped(const QString &s)
{
    return s.toHtmlEscaped().replace(QLatin1Char('\''), QLatin1String("&#39;"));
}

// The first demo MP4 by name, as a path on this service; empty before seeding.
QString demoVideo()
{
    // The folder is searched on each request, so videos seeded while the service runs are found
    // without a restart.
    const QString media = qs(config().mediaDir);
    QStringList found;
    QDirIterator it(media + QStringLiteral("/videos"), {QStringLiteral("*.mp4")}, QDir::Files,
                    QDirIterator::Subdirectories);
    // Paths are kept relative to the media folder: videos/a/b.mp4 there becomes
    // /media/videos/a/b.mp4 in the page.
    while (it.hasNext())
        found.append(QDir(media).relativeFilePath(it.next()));
    if (found.isEmpty())
        return {};
    // The iterator promises no order; sorting makes the choice the same from one request to the
    // next.
    found.sort();
    return QStringLiteral("/media/") + found.first();
}

// Sends its own HTML body, which the error handler in main leaves in place because it is not
// empty.
void notFound(httplib::Response &res)
{
    res.status = 404;
    res.set_content("<!doctype html><meta charset=\"utf-8\"><title>Vídeo não encontrado</title>"
                    "<p>Vídeo não encontrado</p>",
                    "text/html; charset=utf-8");
}

void serveEmbed(const httplib::Request &req, httplib::Response &res)
{
    // YouTube ids are short runs of letters, digits, '-' and '_'.
    static const QRegularExpression idPattern(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
    // The route takes anything after /embed/, slashes included, so the pattern decides what counts
    // as an id.
    const QString id = qs(req.matches[1].str());
    if (!idPattern.match(id).hasMatch()) {
        notFound(res);
        return;
    }

    // Both limits bound what one request can add to the page: options listed, and characters kept
    // of each key and of each value.
    constexpr int kMaxOptions = 32;
    constexpr int kMaxLength = 200;
    QString options;
    QStringList attributes;
    QString start;
    int shown = 0;
    for (const auto &[key, value] : req.params) {
        const QString k = qs(key).left(kMaxLength);
        const QString v = qs(value).left(kMaxLength);
        // The limit is on the list alone. An option past the 32nd is not shown but can still
        // switch on an attribute below.
        if (shown++ < kMaxOptions)
            options += QStringLiteral("<li>") + escaped(k + u'=' + v) + QStringLiteral("</li>");
        // Player options count only when they are exactly 1. The request's text merely selects
        // among fixed words, so none of it gets into the tag as an attribute.
        if (v != u"1")
            continue;
        if (k == u"autoplay")
            attributes << QStringLiteral("autoplay");
        else if (k == u"controls")
            attributes << QStringLiteral("controls");
        else if (k == u"mute")
            attributes << QStringLiteral("muted");
        else if (k == u"loop")
            attributes << QStringLiteral("loop");
    }
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,6}$"));
    // A media fragment makes the browser begin at that second: start=90 turns a.mp4 into
    // a.mp4#t=90. Other values leave start empty, and the video begins at zero.
    if (req.has_param("start") && digits.match(qs(req.get_param_value("start"))).hasMatch())
        start = QStringLiteral("#t=") + qs(req.get_param_value("start"));

    const QString video = demoVideo();
    const QString player = video.isEmpty()
                               ? QStringLiteral("<p class=\"none\">Vídeo indisponível</p>")
                               : QStringLiteral("<video id=\"player\" playsinline %1 src=\"%2\"></video>")
                                     .arg(attributes.join(u' '), escaped(video + start));
    // The three texts go in with a single arg call, which replaces the markers in one pass. With
    // chained calls, a %3 inside an option's text would be taken for a marker. The id fills %1 in
    // both places.
    const QString page =
        QStringLiteral("<!doctype html><html lang=\"pt-BR\"><head><meta charset=\"utf-8\">"
                       "<title>Vídeo %1</title><style>"
                       "html,body{margin:0;height:100%;background:#000;color:#fff;font:14px sans-serif;overflow:hidden}"
                       "video{width:100%;height:100%;object-fit:contain;background:#000}"
                       ".none{text-align:center;margin-top:40px}"
                       "#about{position:absolute;left:8px;top:8px;background:rgba(0,0,0,.6);padding:6px 10px;"
                       "border-radius:4px}#about ul{margin:4px 0 0;padding:0;list-style:none;font-size:12px;opacity:.8}"
                       "#about li{display:inline;margin-right:8px}"
                       "</style></head><body>%2"
                       "<div id=\"about\">Vídeo do YouTube (substituto local): <b id=\"video-id\">%1</b>"
                       "<ul id=\"options\">%3</ul></div></body></html>")
            .arg(escaped(id), player, options);
    // Nothing on the page runs scripts of its own; media and styles come from here.
    res.set_header("Content-Security-Policy",
                   "default-src 'none'; media-src 'self'; style-src 'unsafe-inline'; frame-ancestors *");
    // The same address can give another page once videos are seeded, so browsers must not keep it.
    res.set_header("Cache-Control", "no-store");
    res.set_content(ss(page), "text/html; charset=utf-8");
}

} // namespace

void registerYoutubeStandIn(httplib::Server &server)
{
    server.Get("/embed/(.*)", serveEmbed);
}

} // namespace tvs
