#pragma once

#include "api/HttpApiClient.h"
#include "api/ImageCache.h"
#include "shell/Preferences.h"
#include "support/ProgramWindow.h"

#include <QUrl>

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
