#pragma once

// GStreamer's HTTP source (souphttpsrc) runs on libsoup 3 when both libsoup 3
// and libsoup 2.4 are installed. Debian 12's libsoup 3.2 crashes when a
// request is cancelled as its answer arrives, which tearing down or seeking an
// adaptive (DASH) stream does now and then. The plugin uses whichever libsoup
// is already loaded, so loading 2.4 first keeps every media pipeline on it.
namespace MediaHttp {

// Loads libsoup 2.4 into the process once; call before the first media
// pipeline is made. True when 2.4 is loaded. Without it, libsoup 3 stays in
// use (logged once).
bool preferLibsoup2();

} // namespace MediaHttp
