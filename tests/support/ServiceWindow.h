#pragma once

#include "api/HttpApiClient.h"
#include "api/ImageCache.h"
#include "shell/Preferences.h"
#include "support/ProgramWindow.h"

#include <QTest>
#include <QUrl>

#include <cstdio>

// The program's window over a running tonvela-server with the real audio output,
// past the onboarding: what the screenshot tools and the soak benchmark drive.
// Load it with ImageCacheFactory::install(engine, imageCache) so covers come through the cache.
struct ServiceWindow : ProgramWindow
{
    HttpApiClient api;
    ImageCacheFactory imageCache;

    explicit ServiceWindow(const QUrl &server) : api(server)
    {
        settings.server = server;
        prefs.setBool(PrefKeys::userSeenOnboardingPage, true);
        start(&api);
    }
    ~ServiceWindow() override { close(); }
};

// A screenshot tool's wait. A timeout says on stderr what did not show, and the
// tool fails rather than keep a picture of the wrong screen.
template <typename Ready>
bool shownWithin(Ready ready, int ms, const char *what)
{
    if (QTest::qWaitFor(ready, ms))
        return true;
    std::fprintf(stderr, "did not show: %s\n", what);
    return false;
}
