// Fuzz target of FLI/FLC animations: the bytes are an animation that one player plays from memory
// and another streams from a file, each through every frame (and around its loop) on a virtual clock
// moved past the longest frame delay between updates. Inputs whose size is a multiple of 4 loop back
// to frame 1.
#include <string>
#include <vector>

#include "dslib/core/GlobalTable.h"
#include "dslib/core/file/FileMan.h"
#include "dslib/gfx/FLCPlayer.h"
#include "engine_setup.h"
#include "fuzz_target.h"
#include "standin/Clock.h"
#include "titlekit/flc.h"

namespace {

struct Scene {
    dslib::FileMan files;
    Scene() {
        theDSLib.m_pFileMan = &files;
        standin::Clock::useVirtual(timespec{1000, 0}, 1700000000u);
    }
};

void play(FLCPlayer& player) {
    // Enough updates for every frame of a small animation and a few rounds of its loop.
    for (int i = 0; i < 96 && player.isAnimPlaying(); ++i) {
        player.update();
        standin::Clock::advance(66000ull * 1000000ull);
    }
}

std::vector<uint8_t> picture(uint16_t w, uint16_t h, unsigned frame) {
    std::vector<uint8_t> out(size_t(w) * h);
    for (size_t i = 0; i < out.size(); ++i) out[i] = uint8_t((i / 3 + frame * (i % 5)) % 9);
    return out;
}

std::vector<uint8_t> animation(uint16_t w, uint16_t h, unsigned frames, bool fli) {
    std::vector<std::vector<uint8_t>> pictures;
    for (unsigned f = 0; f < frames; ++f) pictures.push_back(picture(w, h, f));
    std::vector<titlekit::Rgb> palette;
    for (unsigned i = 0; i < 16; ++i) palette.push_back(titlekit::Rgb{uint8_t(i * 16), uint8_t(255 - i * 16), 7});
    titlekit::FlcAnimation flc;
    titlekit::flcFromPictures(w, h, palette, pictures, std::vector<uint16_t>(frames, 20), fli, flc);
    return titlekit::writeFlc(flc);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    prepareEngineOnce();
    static Scene scene;
    if (size > 0xFFFFFFFFu) return 0;
    const unsigned char loopStart = size % 4 == 0 ? 1 : FLCPlayer::kNoLoop;
    const std::vector<uint8_t> bytes(data, data + size);
    {
        FLCPlayer memory(0, nullptr);
        if (memory.openFLC(bytes.data(), unsigned(bytes.size()), loopStart)) play(memory);
    }
    scene.files.registerRamFile("/anim/fuzz.flc", bytes.data(), unsigned(bytes.size()));
    {
        FLCPlayer streamed(1, nullptr);
        if (streamed.openFLC(std::string("/anim/fuzz.flc"), loopStart)) play(streamed);
    }
    scene.files.unregisterRamFile("/anim/fuzz.flc");
    return 0;
}

std::vector<std::vector<uint8_t>> fuzzSeeds() {
    std::vector<std::vector<uint8_t>> seeds = {animation(7, 5, 4, false), animation(16, 3, 3, true),
                                               animation(1, 1, 2, false)};
    // Every chunk kind in one animation, an unknown one among them.
    titlekit::FlcAnimation kinds;
    kinds.width = 6;
    kinds.height = 4;
    const std::vector<uint8_t> a = picture(6, 4, 0), b = picture(6, 4, 1);
    kinds.frames.push_back({0, {{titlekit::kFlcColour64, titlekit::flcColourPayload({{3, {{1, 2, 3}, {4, 5, 6}}}})},
                                {titlekit::kFlcCopy, a},
                                {99, {1, 2, 3}}}});
    kinds.frames.push_back({0, {{titlekit::kFlcByteDelta, titlekit::flcByteDeltaPayload(a, b, 6, 4)}}});
    kinds.frames.push_back({0, {{titlekit::kFlcBlack, {}}, {titlekit::kFlcByteRun, titlekit::flcByteRunPayload(b, 6, 4)}}});
    kinds.frames.push_back({0, {{titlekit::kFlcWordDelta, titlekit::flcWordDeltaPayload(b, a, 6, 4)}}});
    seeds.push_back(titlekit::writeFlc(kinds));
    // Damaged: cut short, a chunk that claims the whole frame, a wrong magic.
    std::vector<uint8_t> cut = seeds[0];
    cut.resize(cut.size() - 5);
    seeds.push_back(cut);
    std::vector<uint8_t> chunk = seeds[3];
    chunk[128 + 16] = 0xFF;
    seeds.push_back(chunk);
    std::vector<uint8_t> magic = seeds[1];
    magic[5] = 0x12;
    seeds.push_back(magic);
    return seeds;
}
