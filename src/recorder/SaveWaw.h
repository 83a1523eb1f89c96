#pragma once
// Writes one clip as a 16-bit PCM RIFF/WAVE file with the 44-byte header
// (the platform's EncodeWav16), under DataDir/Sounds/. The file appears whole
// or not at all: it is written under a temporary name, flushed, and renamed
// into place (DurableFile).
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/files/Status.h"

class SaveWaw {
public:
    static constexpr int HEADER_SIZE = 44;

    // DataDir/Sounds/<filename>[.wav]. False (and the reason in the log) when
    // the directory or the file cannot be written; a name that exists is
    // replaced only once the new file is complete.
    bool Save(const std::string& filename, const vp::AudioClip& clip);

    // Writes the whole file at `path` (no temporary name) and flushes it.
    // The saver of the recorder stages its files with this.
    static vp::Status WriteFile(const std::string& path, const vp::AudioClip& clip);
    // "AU1" -> "AU1.wav"; a name ending in .wav in any case stays.
    static std::string WithExtension(const std::string& filename);
    // DataDir/Sounds/<name with extension>.
    static std::string PathFor(const std::string& filename);
    // Bytes of the file for a clip of `frames` frames and `channels` channels.
    static size_t FileSize(size_t frames, int channels) { return HEADER_SIZE + frames * size_t(channels) * 2; }
};
