#include "shell/MediaHttp.h"

#include "shell/Logging.h"

#include <dlfcn.h>

namespace MediaHttp {

bool preferLibsoup2()
{
    static const bool loaded = [] {
        // Once libsoup 3 is in (a pipeline was made first), loading 2.4 as
        // well would make libsoup abort.
        if (void *soup3 = dlopen("libsoup-3.0.so.0", RTLD_NOW | RTLD_NOLOAD)) {
            dlclose(soup3);
            qCWarning(lcPlayer) << "media http = libsoup 3 already loaded";
            return false;
        }
        // Never closed: the plugin keeps using it for the whole run.
        if (!dlopen("libsoup-2.4.so.1", RTLD_NOW | RTLD_GLOBAL)) {
            qCInfo(lcPlayer) << "media http = libsoup 2.4 not found, libsoup 3 in use:" << dlerror();
            return false;
        }
        return true;
    }();
    return loaded;
}

} // namespace MediaHttp
