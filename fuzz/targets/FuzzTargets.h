#pragma once
// What each fuzzer feeds its input to, and the properties that must hold
// for any input. The libFuzzer entry points (fuzz/*.cpp) abort when one
// returns false; the normal test suite replays the seed corpora and every
// regression case through the same functions.
#include <cstddef>
#include <cstdint>

namespace vpfuzz {

// The library text reader: never throws; a text it reads is written back
// in a form that reads again whole, to the same records.
bool LibraryText(const uint8_t* data, size_t size);
// The WAV reader: a clip it returns has a sane rate, channel count and
// whole frames.
bool Wav(const uint8_t* data, size_t size);
// The picture loader (JPEG and PNG) with a shown size taken from the first
// bytes: a picture it returns is within the cap and its buffer matches.
bool Picture(const uint8_t* data, size_t size);
// The Exif orientation reader of picked JPEGs: it answers 1 to 8 and the
// orientation it answers turns a picture into one of the same pixels.
bool Exif(const uint8_t* data, size_t size);
// The script parser: every line splits, and numbers are read or refused
// within their ranges.
bool Script(const uint8_t* data, size_t size);
// The zip installer: whatever the archive, nothing lands outside the target
// folder and a failed install leaves the target empty.
bool Zip(const uint8_t* data, size_t size);
// The album manifest reader: never throws, never recurses; a manifest it
// reads holds only records with plain ids, and a refusal says why.
bool AlbumManifest(const uint8_t* data, size_t size);
// The album import, the archive whole: a refused album leaves the library
// as it was; an accepted one adds whole photos whose files are in the data
// dir; either way no staging folder is left.
bool AlbumArchive(const uint8_t* data, size_t size);

}  // namespace vpfuzz
