// A clip file as the audio module reads it before it plays it: its kind (a WAV file or an Ogg Vorbis
// stream, told apart by their first bytes, not by their names), its layout and its length, every size
// checked against the file. What it finds wrong goes to the caller's ClipComplaints (the module's debug
// output and missing-data report; a title build that refuses the clip), so that whoever reads a clip
// this way takes the same clips and refuses the same.
#include "ClipProbe.h"

#include "OggPages.h"

#include <cstring>

namespace standin {

namespace {

constexpr uint64_t kNanosPerSecond = 1000000000ull;
// Clips longer than this are not clips this title plays; refusing them bounds the decoded size.
constexpr uint64_t kMaxSeconds = 60 * 60;

// The probe reads a WAV through its open file, which takes nothing from the heap.
class FileBytes final : public WaveBytes {
public:
    explicit FileBytes(const ClipFile& file) : m_file(file) {}
    uint64_t size() const override { return m_file.size(); }
    bool readAt(uint64_t offset, void* buffer, size_t count) const override {
        return m_file.readAt(offset, buffer, count);
    }

private:
    const ClipFile& m_file;
};

bool openFile(const std::string& path, ClipFile& file, char (&magic)[4], ClipComplaints& complaints) {
    if (!file.open(path)) {
        return false;
    }
    if (file.size() < 12) {
        complaints.refused(path, "empty, or too short to be a clip");
        return false;
    }
    if (!file.readAt(0, magic, 4)) {
        complaints.refused(path, "cannot be read");
        return false;
    }
    return true;
}

uint64_t waveLength(const Wave& wave) {
    const uint64_t frames = wave.dataSize / wave.blockAlign;
    return frames / wave.sampleRate * kNanosPerSecond + frames % wave.sampleRate * kNanosPerSecond / wave.sampleRate;
}

// A damaged page does not stop a clip from playing: the decoder skips it, and the clip comes out
// shorter than it was made or with a gap. The title is told all the same.
void reportDamagedPages(const std::string& path, const ClipFile& file, ClipComplaints& complaints) {
    uint64_t offset = 0;
    const OggDamage damage = findOggDamage(file, offset);
    if (damage == OggDamage::None) {
        return;
    }
    complaints.damaged(path, damage == OggDamage::Checksum
                            ? "the page at byte " + std::to_string(offset) + " fails its checksum"
                            : "no whole page at byte " + std::to_string(offset));
}

// Where the pages cannot vouch for the length their last page claims, the audio is decoded whole
// and the clip plays for what it holds: a device plays its audio, not its last page's count.
bool measureVorbis(const std::string& path, Vorbis& vorbis, ClipInfo& info, ClipComplaints& complaints) {
    // Chained links may differ in rate: each link's samples make its own time.
    uint64_t samples = 0;
    uint64_t nanos = 0;
    int link = -1;
    uint64_t linkSamples = 0;
    uint64_t linkRate = 1;
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        const long got =
            nextDecoded(path, complaints, [&] { return ov_read_float(&vorbis.file, &pcm, 4096, &section); });
        if (got == 0) {
            break;
        }
        if (got < 0) {
            return false;
        }
        if (section != link) {
            const vorbis_info* layout = ov_info(&vorbis.file, section);
            if (layout == nullptr || layout->rate <= 0) {
                complaints.refused(path, "no Vorbis stream information");
                return false;
            }
            nanos += nanosOf(linkSamples, linkRate);
            link = section;
            linkSamples = 0;
            linkRate = static_cast<uint64_t>(layout->rate);
        }
        samples += static_cast<uint64_t>(got);
        linkSamples += static_cast<uint64_t>(got);
    }
    nanos += nanosOf(linkSamples, linkRate);
    const ogg_int64_t claimed = ov_pcm_total(&vorbis.file, -1);
    if (claimed >= 0 && static_cast<uint64_t>(claimed) > samples) {
        complaints.damaged(path, "its last page claims " + std::to_string(claimed) + " samples but the audio holds " +
                                std::to_string(samples));
        info.lengthNanos = nanos;
    }
    return true;
}

}  // namespace

uint64_t nanosOf(uint64_t samples, uint64_t rate) {
    return samples / rate * kNanosPerSecond + samples % rate * kNanosPerSecond / rate;
}

bool openClip(const std::string& path, ClipFile& file, Wave& wave, bool& isWave, ClipComplaints& complaints) {
    char magic[4];
    if (!openFile(path, file, magic, complaints)) {
        return false;
    }
    isWave = std::memcmp(magic, "RIFF", 4) == 0;
    if (isWave) {
        if (const char* why = readWaveLayout(FileBytes(file), wave)) {
            complaints.refused(path, why);
            return false;
        }
        if (waveLength(wave) > kMaxSeconds * kNanosPerSecond) {
            complaints.refused(path, "longer than an hour");
            return false;
        }
        return true;
    }
    if (std::memcmp(magic, "OggS", 4) != 0) {
        complaints.refused(path, "neither WAV nor OGG");
        return false;
    }
    if (!endsWithLastOggPage(file)) {
        complaints.refused(path, "cut short: the file does not end with the stream's last page");
        return false;
    }
    return true;
}

bool checkLength(const std::string& path, const ClipInfo& info, ClipComplaints& complaints) {
    if (info.lengthNanos > kMaxSeconds * kNanosPerSecond) {
        complaints.refused(path, "longer than an hour");
        return false;
    }
    if (info.lengthNanos == 0) {
        complaints.refused(path, "holds no sound");
        return false;
    }
    return true;
}

bool openVorbis(const std::string& path, Vorbis& vorbis, ClipInfo& info, ClipComplaints& complaints) {
    if (ov_fopen(path.c_str(), &vorbis.file) != 0) {
        complaints.refused(path, "not an OGG Vorbis stream");
        return false;
    }
    vorbis.open = true;
    const vorbis_info* first = ov_info(&vorbis.file, 0);
    if (first == nullptr || first->rate <= 0 || first->channels <= 0) {
        complaints.refused(path, "no Vorbis stream information");
        return false;
    }
    info.channels = first->channels;
    info.sampleRate = static_cast<int>(first->rate);
    if (ov_streams(&vorbis.file) == 1) {
        const ogg_int64_t samples = ov_pcm_total(&vorbis.file, -1);
        if (samples < 0) {
            complaints.refused(path, "no length");
            return false;
        }
        info.lengthNanos = nanosOf(static_cast<uint64_t>(samples), static_cast<uint64_t>(first->rate));
    } else {
        // Chained streams may change rate between links: their times add up.
        const double seconds = ov_time_total(&vorbis.file, -1);
        if (!(seconds >= 0)) {
            complaints.refused(path, "no length");
            return false;
        }
        info.lengthNanos = static_cast<uint64_t>(seconds * 1e9);
    }
    return true;
}

bool probeClipFile(const std::string& path, ClipInfo& info, ClipComplaints& complaints) {
    info = ClipInfo();
    ClipFile file;
    Wave wave;
    bool isWave = false;
    if (!openClip(path, file, wave, isWave, complaints)) {
        return false;
    }
    if (isWave) {
        info.channels = wave.channels;
        info.sampleRate = static_cast<int>(wave.sampleRate);
        info.lengthNanos = waveLength(wave);
        return checkLength(path, info, complaints);
    }
    reportDamagedPages(path, file, complaints);
    const bool vouched = granulesWithinReach(file);
    // The pages tell a plain clip's length; the decoder (which allocates) measures the rest.
    OggVorbisLayout layout;
    if (vouched && readOggVorbisLayout(file, layout)) {
        info.channels = layout.channels;
        info.sampleRate = layout.sampleRate;
        info.lengthNanos = nanosOf(layout.samples, static_cast<uint64_t>(layout.sampleRate));
        return checkLength(path, info, complaints);
    }
    file.close();
    Vorbis vorbis;
    return openVorbis(path, vorbis, info, complaints) && (vouched || measureVorbis(path, vorbis, info, complaints)) &&
           checkLength(path, info, complaints);
}

}  // namespace standin
