// The sound trace of a scripted session on the virtual clock: every call is one well-formed line, and
// the same session gives the same trace.
#include "SoundFixture.h"

#include <fstream>
#include <map>
#include <sstream>

namespace soundtest {
namespace {

class SoundTrace : public SoundFixture {
protected:
    // A short session as a game state plays it, in the folder's audio and trace: music, an effect
    // that ducks the music, two queued lines of voice-over, then stopAll before the next state.
    std::string runSession(const std::string& where) {
        standin::Settings settings;
        settings.titlePath = where;
        settings.audioPaths = {where};
        settings.tracePath = where;
        settings.finish();
        standin::Settings::set(settings);
        standin::Clock::useVirtual(timespec{1000, 0}, 1700000000u);
        const struct {
            const char* name;
            uint32_t ms;
            double hz;
        } clips[] = {{"MUS_UI.ogg", 800, 330}, {"SFX_SELECT.ogg", 120, 880},
                     {"VO_HELLO.ogg", 400, 220}, {"VO_BYE.ogg", 250, 247}};
        for (const auto& c : clips) {
            std::string error;
            EXPECT_TRUE(titlekit::writeClip(where + c.name, {c.ms, c.hz}, error)) << error;
        }
        {
            dslib::CarvSound sound;
            sound.playMusic("MUS_UI.ogg", 51, true);
            const uint32_t sfx = sound.playSFX("SFX_SELECT.ogg", 80, true, false);
            sound.setMusicVolume(30);
            sound.queueVO("VO_HELLO.ogg", false);
            sound.queueVO("VO_BYE.ogg", false);
            for (int k = 0; k < 60; ++k) {
                advance(kFrameNanos);
                sound.update();
                if (!sound.isSFXPlaying(sfx) && sound.getMusicVolume() == 30) sound.setMusicVolume(51);
            }
            sound.stopAll();
        }
        std::ifstream in(where + "sound.jsonl");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Handles count on across sessions of one process, and folders differ: number handles by first
    // appearance and drop the folder.
    static std::string normalise(std::string text, const std::string& where) {
        for (size_t at; (at = text.find(where)) != std::string::npos;) text.replace(at, where.size(), "");
        std::map<std::string, int> ids;
        std::string out;
        const std::string key = "\"id\":";
        size_t from = 0;
        for (size_t at; (at = text.find(key, from)) != std::string::npos;) {
            size_t digits = at + key.size();
            while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
            const std::string id = text.substr(at + key.size(), digits - at - key.size());
            const auto found = ids.emplace(id, static_cast<int>(ids.size())).first;
            out += text.substr(from, at - from) + key + "#" + std::to_string(found->second);
            from = digits;
        }
        out += text.substr(from);
        return out;
    }
};

TEST_F(SoundTrace, EveryCallIsOneLineInOrder) {
    const std::string text = runSession(folder());
    ASSERT_FALSE(text.empty());
    const auto lines = trace();
    int64_t lastTime = 0;
    for (const TraceLine& l : lines) {
        ASSERT_TRUE(l.has("t") && l.has("call")) << "malformed line in\n" << text;
        EXPECT_GE(l.number("t"), lastTime);
        lastTime = l.number("t");
    }
    std::vector<std::string> started;
    for (const auto& s : callsOf(lines, "StartAudio")) started.push_back(s.text("path"));
    EXPECT_EQ(started, (std::vector<std::string>{folder() + "MUS_UI.ogg", folder() + "SFX_SELECT.ogg",
                                                 folder() + "VO_HELLO.ogg", folder() + "VO_BYE.ogg"}));
    const auto volumes = callsOf(lines, "SetAudioVolume");
    ASSERT_EQ(volumes.size(), 2u);
    EXPECT_EQ(volumes[0].number("volume"), 30);
    EXPECT_EQ(volumes[1].number("volume"), 51);
    // The effect lasts 120 ms: the music comes back at the first frame after it (the eighth).
    EXPECT_EQ(volumes[1].number("t") - volumes[0].number("t"), 133);
    EXPECT_EQ(callsOf(lines, "StopAllAudio").size(), 1u);
}

TEST_F(SoundTrace, SameSessionGivesTheSameTrace) {
    const std::string first = normalise(runSession(folder()), folder());
    TempFolder other;
    ASSERT_FALSE(other.path().empty());
    const std::string second = normalise(runSession(other.path()), other.path());
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace soundtest
