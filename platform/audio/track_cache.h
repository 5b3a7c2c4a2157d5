#pragma once
// Clips made from scores without waiting for the synthesizer: the clip knows its length at once and
// renders (or reads a cached render) the first time its samples are needed.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/audio/audio_clip.h"

namespace cadence {

/// The cache key of a score: a hash of its text and of kSynthVersion, as 32 hex digits. Any edit of
/// the text (one note) or a new synthesizer gives a new key.
std::string TrackKey(std::string_view scoreText);

/// The file a rendered track of that key is kept in inside folder.
std::filesystem::path TrackCacheFile(const std::filesystem::path& folder, std::string_view key);

/// Reads a cached track; nullopt when the file is missing, truncated, of another format or its
/// checksum does not match (a damaged entry is never played).
std::optional<std::vector<float>> ReadCachedTrack(const std::filesystem::path& file, int sampleRate,
                                                  int channels, std::int64_t frames);
/// Writes a rendered track atomically. Throws IoError.
void WriteCachedTrack(const std::filesystem::path& file, int sampleRate, int channels,
                      const std::vector<float>& samples);

/// Parses the score now (throws ScoreError) and returns a deferred clip of its exact length. Its
/// samples come from cacheFolder when a sound entry is there, otherwise from the synthesizer, and
/// the fresh render is then stored there (a failed store only costs the next start a render).
/// Without a folder nothing is cached.
ClipHandle MakeScoreClip(const std::string& scoreText, const std::string& source,
                         const std::optional<std::filesystem::path>& cacheFolder);

}  // namespace cadence
