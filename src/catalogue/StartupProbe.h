#pragma once

class QQmlApplicationEngine;

// For the start-up benchmark of the home feed: with TONVELA_FEED_SHOWN_EXIT=1
// the program prints "first-frame" at its first frame, then
// "feed-shown rss_kb=R hwm_kb=H" at the first frame that shows the home feed's
// strips with no cover still loading (R its resident set then, H its peak),
// and quits.
namespace StartupProbe {
void reportFeedShownIfAsked(QQmlApplicationEngine &engine);
}
