#pragma once

#include "Music.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tvs::seed {

struct CategorySpec
{
    int id;
    std::string name;
    uint32_t color;
    std::vector<std::pair<int, std::string>> subs;
};

struct TrackSpec
{
    Song song;
    int category;
    int sub;
    std::string description;
    bool featured;
};

struct VideoSpec
{
    int id;
    std::string title;
    std::string videoType; // mp4_video, video_link, m3u8_video, mpd_video, youtube_video
    std::string description;
    int category;
    int sub;
    int seconds;
    std::string youtubeId; // for youtube_video
};

struct LiveSpec
{
    int id;
    std::string title;
    std::string description;
};

struct PersonSpec
{
    std::string email;
    std::string name;
};

std::vector<CategorySpec> categories();
std::vector<TrackSpec> tracks();
std::vector<VideoSpec> videos();
std::vector<LiveSpec> liveChannels();
std::vector<PersonSpec> commenters();
const std::vector<std::string> &commentTexts();
const std::vector<std::string> &replyTexts();

} // namespace tvs::seed
