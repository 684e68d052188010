// Effects on the tile-map background, run through its effect list: a palette rotation, a palette
// swap, a shake, a sine wave and a wipe. The handheld did the first four through palette memory,
// line interrupts and scroll registers, none of which exists here: they keep their parameters, run
// for their frames and change nothing on screen. The wipe drives the screen wipes.
#pragma once

#include <cstdint>
#include <memory>

#include "dslib/core/math/Vector.h"
#include "dslib/effects/TemplateEffect.h"
#include "dslib/gfx/Wiper.h"

namespace dslib {

class Background;

class BGPalRotateEffect : public TemplateEffect<Background> {
public:
    // The last argument is not read.
    BGPalRotateEffect(unsigned palette, uint8_t first, uint8_t last, unsigned periodMs, unsigned startFrame,
                      unsigned endFrame, bool);
    ~BGPalRotateEffect() override;

    // Ends at once for an empty colour range; otherwise holds its vertical-blank handler until deinit.
    void init() override;
    void deinit() override;
    void run() override {}

    // Draws nothing and stays registered.
    static bool palRotateEffectVblankHandler(void* effect);

    uint64_t getPeriodTicks() const { return m_periodTicks; }
    uint64_t getAccumulator() const { return m_accumulator; }
    const uint16_t* getColourBuffer() const { return m_colours.get(); }
    unsigned getFirstColourAddress() const { return m_firstColour; }
    int getColourCount() const { return m_colourCount; }
    bool isRegistered() const { return m_registered; }

private:
    uint64_t m_periodTicks;
    uint64_t m_accumulator = 0;
    std::unique_ptr<uint16_t[]> m_colours;
    unsigned m_firstColour;
    int m_colourCount;
    bool m_registered = false;
};

class BGPalSwapEffect : public TemplateEffect<Background> {
public:
    BGPalSwapEffect(unsigned palette, const uint16_t* source, const uint16_t* target, unsigned count,
                    unsigned startFrame, unsigned endFrame);

    // Ends at once without colours to swap.
    void init() override;
    void run() override {}

    unsigned getPalette() const { return m_palette; }
    const uint16_t* getSource() const { return m_source; }
    const uint16_t* getTarget() const { return m_target; }
    unsigned getCount() const { return m_count; }

private:
    unsigned m_palette;
    const uint16_t* m_source;
    const uint16_t* m_target;
    unsigned m_count;
};

class BGShakeEffect : public TemplateEffect<Background> {
public:
    BGShakeEffect(unsigned startFrame, unsigned endFrame, const basic_uVector<int>& amplitude,
                  const basic_uVector<int>& speed, int a, int b);
    ~BGShakeEffect() override;

    // The first run puts callback into the tile-map background's frame callback; deinit takes it out.
    void run() override;
    void deinit() override;

    // Moves nothing: there are no scroll registers to shake.
    static void callback(uint32_t data);

    const basic_uVector<int>& getAmplitude() const { return m_amplitude; }
    const basic_uVector<int>& getSpeed() const { return m_speed; }
    int getA() const { return m_a; }
    int getB() const { return m_b; }
    const uint32_t* getWords() const { return m_words; }
    bool isInstalled() const { return m_installed; }
    // The value the callback is installed with: a number of its own, as the slot holds 32 bits.
    uint32_t getCallbackData() const { return m_callbackData; }

private:
    basic_uVector<int> m_amplitude;
    basic_uVector<int> m_speed;
    int m_a;
    int m_b;
    uint32_t m_words[6] = {0, 0, 0, 0, 0, 0};
    uint32_t m_callbackData;
    bool m_installed = false;
};

class BGSineEffect : public TemplateEffect<Background> {
public:
    BGSineEffect(unsigned startFrame, unsigned endFrame, uint16_t a, uint16_t b, int c, int d, uint16_t e,
                 bool flag1, bool flag2, uint32_t value);
    BGSineEffect(unsigned startFrame, unsigned endFrame, uint16_t a, uint16_t b, int c, int d, uint16_t e,
                 bool flag1, bool flag2, bool flag3, uint32_t value);
    ~BGSineEffect() override = default;

    void run() override {}
    void deinit() override {}

    // Line and frame handlers of the wave: nothing to move here; both stay registered.
    static bool hblankCopyBGOFS(void*) { return true; }
    static bool onVBlank(void*) { return true; }

    static BGSineEffect* ms_pActiveEffect;

    uint16_t getA() const { return m_a; }
    uint16_t getB() const { return m_b; }
    int getC() const { return m_c; }
    int getD() const { return m_d; }
    uint16_t getE() const { return m_e; }
    bool getFlag1() const { return m_flag1; }
    bool getFlag2() const { return m_flag2; }
    bool getFlag3() const { return m_flag3; }
    uint32_t getValue() const { return m_value; }

private:
    uint16_t m_a;
    uint16_t m_b;
    int m_c;
    int m_d;
    uint16_t m_e;
    bool m_flag1;
    bool m_flag2;
    bool m_flag3;
    uint32_t m_value;
};

class BGWipeEffect : public TemplateEffect<Background> {
public:
    // Speed 0 wipes at speed 1. The effect has no end frame: it ends by finishing itself.
    BGWipeEffect(int speed, unsigned pause, bool screen, Wiper::Effect effect);

    // Wipe out, wait for it, count the pause down, wipe in, wait for it, finish.
    void run() override;

    int getSpeed() const { return m_speed; }
    unsigned getPause() const { return m_pause; }
    int getPhase() const { return m_phase; }
    Wiper::Effect getEffect() const { return m_effect; }
    bool getScreen() const { return m_screen; }

private:
    int m_speed;
    unsigned m_pause;
    Wiper::Effect m_effect;
    int m_phase = 0;
    bool m_screen;
};

}  // namespace dslib
