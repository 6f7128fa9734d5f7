#pragma once

class QQmlApplicationEngine;

// Hooks of the start-up benchmarks, inert unless their variable is set.
namespace StartupProbe {
// TONVELA_FIRST_FRAME_EXIT=1 prints "first-frame rss_kb=N" (N the peak resident
// set) at the first frame and quits; =screen prints "first-frame" at the first
// frame of the first screen and quits.
void reportFirstFrameIfAsked(QQmlApplicationEngine &engine);

// TONVELA_FEED_SHOWN_EXIT=1 prints "first-frame" at the first frame, then
// "feed-shown rss_kb=R hwm_kb=H" at the first frame that shows the home feed's
// strips with no cover on screen still loading or still to be asked for (R the
// resident set then, H its peak), and quits.
void reportFeedShownIfAsked(QQmlApplicationEngine &engine);
} // namespace StartupProbe
