/*
 * Declares the plain records of the demo catalogue and the functions that return them. Entries
 * refer to categories and subcategories by number, so those ids must exist in the result of
 * categories().
 */
#pragma once

#include "Music.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tvs::seed {

struct CategoryEntry
{
    int id;
    std::string name;
    uint32_t color;
    std::vector<std::pair<int, std::string>> subs;
};

struct TrackEntry
{
    Song song;
    int category;
    int sub;
    std::string description;
    bool featured;
};

struct VideoEntry
{
    int id;
    std::string title;
    // Selects how makeVideo() packages the stream.
    std::string videoType; // mp4_video, video_link, m3u8_video, mpd_video, youtube_video
    std::string description;
    int category;
    int sub;
    // Length of the generated video; 0 for YouTube entries, where nothing is rendered.
    int seconds;
    std::string youtubeId; // for youtube_video
};

struct LiveEntry
{
    int id;
    std::string title;
    std::string description;
};

struct PersonEntry
{
    std::string email;
    std::string name;
};

std::vector<CategoryEntry> categories();
std::vector<TrackEntry> tracks();
std::vector<VideoEntry> videos();
std::vector<LiveEntry> liveChannels();
std::vector<PersonEntry> commenters();
const std::vector<std::string> &commentTexts();
const std::vector<std::string> &replyTexts();

} // namespace tvs::seed
