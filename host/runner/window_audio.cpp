// Makes the audio module audible in a window run: the stand-in's playback hook, mixed into one SDL2
// audio device. Headless runs never install it, so they stay silent and repeatable.
#include "standin/AudioPlayback.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace runner {

namespace {

constexpr int kDeviceRate = 44100;
// The game's loudest clips use volume 128; louder values are held there rather than clipping.
constexpr float kFullVolume = 128.0f;
// A title's clips are few; decoded ones are kept so that effects repeat without decoding again.
constexpr size_t kKeptClips = 64;

struct Pcm {
    int channels = 0;
    int rate = 0;
    std::vector<int16_t> samples;
    size_t frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
};

struct Voice {
    std::shared_ptr<const Pcm> pcm;
    double position = 0.0;  // in the clip's frames
    double step = 1.0;      // clip frames per device frame
    float gain = 1.0f;
    bool loop = false;
};

float gainOf(uint8_t volume) { return volume >= kFullVolume ? 1.0f : volume / kFullVolume; }

// Standard error goes to /dev/null while one of these lives: without a sound device, the audio
// libraries under SDL describe the missing device at length on their own, where one line will do.
class QuietStandardError {
public:
    QuietStandardError() {
        std::fflush(stderr);
        m_saved = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (m_saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStandardError() {
        std::fflush(stderr);
        if (m_saved < 0) return;
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int m_saved = -1;
};

class WindowAudio final : public standin::AudioPlayback {
public:
    // False (after one line on standard error) when there is no sound device to play on.
    bool open() {
        bool opened;
        std::string error;
        {
            QuietStandardError quiet;
            opened = openDevice();
            if (!opened) error = SDL_GetError();
        }
        if (!opened) {
            std::fprintf(stderr, "bowshop-host: no sound device (%s): playing silent\n", error.c_str());
        }
        return opened;
    }

    bool openDevice() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        SDL_AudioSpec want{};
        want.freq = kDeviceRate;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = &WindowAudio::fill;
        want.userdata = this;
        m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &m_spec, 0);
        if (m_device == 0) {
            // SDL's message is kept over the subsystem's shutdown.
            const std::string error = SDL_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            SDL_SetError("%s", error.c_str());
            return false;
        }
        SDL_PauseAudioDevice(m_device, 0);
        return true;
    }

    void close() {
        if (m_device == 0) return;
        SDL_CloseAudioDevice(m_device);
        m_device = 0;
        m_voices.clear();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    ~WindowAudio() override { close(); }

    void start(uint32_t id, const std::string& path, uint8_t volume, bool loop) override {
        std::shared_ptr<const Pcm> pcm = decoded(path);
        if (!pcm || pcm->frames() == 0) return;
        Voice voice;
        voice.pcm = pcm;
        voice.step = static_cast<double>(pcm->rate) / m_spec.freq;
        voice.gain = gainOf(volume);
        voice.loop = loop;
        SDL_LockAudioDevice(m_device);
        m_voices[id] = voice;
        SDL_UnlockAudioDevice(m_device);
    }

    void stop(uint32_t id) override {
        SDL_LockAudioDevice(m_device);
        m_voices.erase(id);
        SDL_UnlockAudioDevice(m_device);
    }

    void setVolume(uint32_t id, uint8_t volume) override {
        SDL_LockAudioDevice(m_device);
        auto it = m_voices.find(id);
        if (it != m_voices.end()) it->second.gain = gainOf(volume);
        SDL_UnlockAudioDevice(m_device);
    }

private:
    std::shared_ptr<const Pcm> decoded(const std::string& path) {
        auto it = m_clips.find(path);
        if (it != m_clips.end()) return it->second;
        standin::DecodedClip clip;
        if (!standin::decodeClip(path, clip) || clip.channels <= 0 || clip.sampleRate <= 0) return nullptr;
        auto pcm = std::make_shared<Pcm>();
        pcm->channels = clip.channels;
        pcm->rate = clip.sampleRate;
        pcm->samples = std::move(clip.samples);
        if (m_clips.size() >= kKeptClips) m_clips.clear();  // voices still playing keep their own
        m_clips.emplace(path, pcm);
        return pcm;
    }

    // The audio thread: mixes every voice into the device's stereo buffer, with the device locked.
    static void fill(void* self, Uint8* stream, int bytes) {
        static_cast<WindowAudio*>(self)->mix(reinterpret_cast<int16_t*>(stream),
                                             static_cast<size_t>(bytes) / (2 * sizeof(int16_t)));
    }

    void mix(int16_t* out, size_t frames) {
        m_mix.assign(frames * 2, 0.0f);
        for (auto it = m_voices.begin(); it != m_voices.end();) {
            Voice& v = it->second;
            const Pcm& pcm = *v.pcm;
            const size_t length = pcm.frames();
            bool ended = false;
            for (size_t f = 0; f < frames; ++f) {
                size_t at = static_cast<size_t>(v.position);
                if (at >= length) {
                    if (!v.loop) {
                        ended = true;
                        break;
                    }
                    v.position -= static_cast<double>(length);
                    at = static_cast<size_t>(v.position);
                    if (at >= length) at = 0;
                }
                const int16_t* frame = &pcm.samples[at * static_cast<size_t>(pcm.channels)];
                const float left = frame[0];
                const float right = pcm.channels > 1 ? frame[1] : left;
                m_mix[2 * f] += left * v.gain;
                m_mix[2 * f + 1] += right * v.gain;
                v.position += v.step;
            }
            it = ended ? m_voices.erase(it) : std::next(it);
        }
        for (size_t i = 0; i < frames * 2; ++i) {
            const float s = m_mix[i];
            out[i] = static_cast<int16_t>(s > 32767.0f ? 32767 : s < -32768.0f ? -32768 : s);
        }
    }

    SDL_AudioDeviceID m_device = 0;
    SDL_AudioSpec m_spec{};
    std::map<uint32_t, Voice> m_voices;  // guarded by the device lock
    std::map<std::string, std::shared_ptr<const Pcm>> m_clips;
    std::vector<float> m_mix;
};

std::unique_ptr<WindowAudio> s_audio;

}  // namespace

// Called by the window loop around its run. Without a sound device the run goes on silent.
void startWindowAudio() {
    auto audio = std::make_unique<WindowAudio>();
    if (!audio->open()) return;
    s_audio = std::move(audio);
    standin::AudioPlayback::set(s_audio.get());
}

void stopWindowAudio() {
    if (!s_audio) return;
    standin::AudioPlayback::set(nullptr);
    s_audio.reset();
}

}  // namespace runner
