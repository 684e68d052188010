// What an Ogg Vorbis clip's pages tell without a decoder: whether the file ends with the stream's
// last page, and the stream's layout and length from its first and last pages.
#pragma once
#include "ClipFile.h"

#include <cstdint>

namespace standin {

// An Ogg stream ends with a page that carries the end-of-stream flag and ends where the file does.
// A file cut anywhere loses that: its last page is incomplete, or complete but not the stream's end.
bool endsWithLastOggPage(const ClipFile& file);

// Where a file's pages first go wrong, walking them from its start to its end: a page whose
// checksum fails (the decoder skips it and the clip quietly comes out shorter), or bytes that are
// not a whole page. A sound file has neither.
enum class OggDamage { None, Checksum, NoPage };
OggDamage findOggDamage(const ClipFile& file, uint64_t& offset);

// Whether every page's granule position (the stream's sample count up to it) is within what the
// packets before it can hold, in every link. A last page that claims more would hold a clip's
// listener long after its audio ends; pages before it that claim as much cannot vouch for it.
bool granulesWithinReach(const ClipFile& file);

struct OggVorbisLayout {
    int channels = 0;
    int sampleRate = 0;
    uint64_t samples = 0;
};

// The layout and length of a stream of one Vorbis link that starts at its first sample, read from
// the identification header and the granule position of the last page, every page read checked
// against its CRC. False wherever the pages leave any doubt (another stream or link in the file, a
// damaged page, a stream that starts later): the decoder then has the last word.
bool readOggVorbisLayout(const ClipFile& file, OggVorbisLayout& out);

}  // namespace standin
