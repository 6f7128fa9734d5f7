#pragma once

#include "Music.h"

#include <string>
#include <vector>

namespace tvs::seed {

constexpr int kSampleRate = 22050;
// Part of every audio file's recipe: changing the sound changes the file names.
constexpr int kSynthVersion = 3;

// Mono samples of the arrangement with every pitched note moved by `shift` semitones.
std::vector<float> render(const Arrangement &arr, int shift);
bool writeWav(const std::string &path, const std::vector<float> &samples);

} // namespace tvs::seed
