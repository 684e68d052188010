/*
 * Tests the colour-change effect and the palette-rotation effects on the shared effect stage.
 * ColorChange cases start a ColorChangeEffect, read the colour after each counter through
 * perCounter, and then check the finish event and the exact target that removal sets. The
 * PaletteRotation fixture runs on the virtual clock, so rotations are stepped by advancing time
 * and then walking the sprite or calling the vertical-blank handler. The sprite owns a 16-entry
 * array that its palette record points into. The resource cases rotate a copy of a test-owned
 * colour block and watch the loader's load and handle counts.
 */
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ObjectEffectTestSupport.h"
#include "dslib/effects/ColorChangeEffect.h"
#include "dslib/effects/PaletteEffects.h"
#include "dslib/resource/PltResourceData.h"
#include "platform/vblank/Interrupts.h"
#include "sdk/os.h"
#include "dslib/scene/NewSpriteObject.h"
#include "spriteobject/SpriteObjectTestSupport.h"
#include "standin/Clock.h"

using namespace effects_test;
using dslib::NewSpriteObject;

namespace {

// Packs 5-bit channels with red in bits 0-4, green in 5-9 and blue in 10-14, so rgb(30, 30, 30) is
// 0x1E | 0x3C0 | 0x7800 = 0x7BDE; nothing is masked, so each channel must be below 32.
unsigned short rgb(unsigned r, unsigned g, unsigned b) { return static_cast<unsigned short>(r | g << 5 | b << 10); }

class ColorChange : public EffectStage {};

}  // namespace

TEST_F(ColorChange, BlendsChannelsRoundedDown) {
    struct Case {
        std::string name;
        unsigned short from, to;
        unsigned start, end;
        // Each counter indexes the perCounter result, so it must not exceed end.
        std::vector<std::pair<unsigned, unsigned short>> at;  // counter, colour after its run
    };
    Case const cases[] = {
        {"black to white", 0x0000, 0x7FFF, 0, 10, {{0, 0x0000}, {5, 0x3DEF}, {10, rgb(30, 30, 30)}}},
        {"falling channel ends one below", rgb(20, 0, 0), rgb(10, 0, 0), 0, 3, {{1, rgb(16, 0, 0)}, {3, rgb(9, 0, 0)}}},
        {"falling to 0 stays in its channel", 0x7FFF, 0x0000, 0, 10, {{5, 0x3DEF}, {10, 0x0000}}},
        {"mixed channels", rgb(31, 4, 0), rgb(0, 4, 31), 2, 9, {{1, rgb(31, 4, 0)}, {2, rgb(31, 4, 0)}, {9, rgb(0, 4, 30)}}},
        {"start equals end", rgb(1, 2, 3), rgb(4, 5, 6), 3, 3, {{3, rgb(1, 2, 3)}}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // A colour unlike every from value, so the check after start shows that init wrote from.
        object.setColor(0x1234);
        // perCounter stops at walk end + 2, so the walk count restarts per case; start's own walk
        // is walk 1, the init.
        walks = 0;
        finishes.count = 0;
        start(object, new dslib::ColorChangeEffect(c.from, c.to, c.start, c.end));
        EXPECT_EQ(object.getColor(), c.from);
        // For end 10 this walks nine more times and holds 11 values: values[c] is the colour after
        // counter c.
        auto const values = perCounter<unsigned short>(object, c.end, [this] { return object.getColor(); });
        for (auto const& [counter, expected] : c.at) {
            EXPECT_EQ(values[counter], expected) << "counter " << counter;
        }
        // The walk after the end frame sends the finish but leaves the last blended colour in
        // place.
        walk(object);
        EXPECT_EQ(finishes.count, 1);
        EXPECT_EQ(object.getColor(), values.back());  // until the effect is removed
        // One more walk removes the effect, and removal writes the exact target: black to white
        // ends at rgb(30, 30, 30) but then becomes 0x7FFF.
        walk(object);
        EXPECT_FALSE(object.hasEffects());
        EXPECT_EQ(object.getColor(), c.to);
    }
}

// Every channel moves monotonically towards its target and never spills into another.
TEST_F(ColorChange, ChannelsStayApart) {
    // Red falls from 31 to 0, green rises from 0 to 31 and blue stays at 16, so each check below
    // covers one behaviour.
    start(object, new dslib::ColorChangeEffect(rgb(31, 0, 16), rgb(0, 31, 16), 0, 7));
    auto const values = perCounter<unsigned short>(object, 7, [this] { return object.getColor(); });
    for (size_t i = 1; i < values.size(); ++i) {
        unsigned const now = values[i], before = values[i - 1];
        // Bit 15 must stay clear: no channel carries into it.
        EXPECT_EQ(now & 0x8000u, 0u);
        EXPECT_LE(now & 0x1Fu, before & 0x1Fu);
        EXPECT_GE((now >> 5) & 0x1Fu, (before >> 5) & 0x1Fu);
        EXPECT_EQ((now >> 10) & 0x1Fu, 16u);
    }
    object.clearEffects(nullptr);  // removal sets the target exactly
    EXPECT_EQ(object.getColor(), rgb(0, 31, 16));
}

namespace {

// A sprite type that keeps a hardware palette record: its entries lie four entries into memory.
struct PalettedSprite : NewSpriteObject {
    // The record's byte offset of 8 is four 16-bit entries, and each memory slot i holds 0x100 +
    // i, so sprite entry k starts as 0x104 + k.
    PalettedSprite() : NewSpriteObject(sprite_test::Handle(), TYPE_BILLBOARD, false) {
        record = {false, memory.data(), static_cast<uint32_t>(memory.size()), 8};
        for (size_t i = 0; i < memory.size(); ++i) {
            memory[i] = static_cast<uint16_t>(0x100 + i);
        }
    }
    // Clearing hasRecord makes the sprite report no record at all.
    PaletteRecord* getPaletteRecord() override { return hasRecord ? &record : nullptr; }

    // The sprite's entries first .. last.
    std::vector<uint16_t> entries(unsigned first, unsigned last) const {
        // Inclusive on both ends and shifted by the four entries before the record's offset.
        return std::vector<uint16_t>(memory.begin() + 4 + first, memory.begin() + 4 + last + 1);
    }
    void setEntries(unsigned first, std::vector<uint16_t> const& values) {
        std::copy(values.begin(), values.end(), memory.begin() + 4 + first);
    }

    std::array<uint16_t, 16> memory{};
    PaletteRecord record{};
    bool hasRecord = true;
};

// Marker values kept apart from the 0x10x fill, so rotated entries and untouched ones can be told
// apart.
constexpr uint16_t A = 0xA, B = 0xB, C = 0xC, D = 0xD, E = 0xE, F = 0xF;

// The rotations run on the virtual clock.
class PaletteRotation : public EffectStage {
protected:
    // The virtual clock is set before the tick and interrupt setup.
    void SetUp() override {
        EffectStage::SetUp();
        standin::Clock::useVirtual(timespec{1000, 0}, 1700000000u);
        OS_InitTick();
        dslib::Interrupts::init();
    }
    // Interrupts are set up again before the fixture returns to the real clock.
    void TearDown() override {
        dslib::Interrupts::init();
        standin::Clock::useReal();
        EffectStage::TearDown();
    }
    // The clock advances in nanoseconds, so 100 ms is 100000000.
    static void advanceMs(uint64_t ms) { standin::Clock::advance(ms * 1000000u); }

    sprite_test::ResourceScope resources;
};

}  // namespace

// Rotate moves each entry one place right per 100 ms period, with the last wrapping to the front;
// ping-pong turns after three steps on four entries and comes back, and backward starts by moving
// left.
TEST_F(PaletteRotation, RotateAndPingPongStepOncePerPeriod) {
    struct Case {
        std::string name;
        std::function<dslib::EffectObject*()> make;
        std::vector<std::vector<uint16_t>> states;  // entries 1 .. 4 after each period
    };
    auto const endless = dslib::TemplateEffect<dslib::Object>::ENDLESS;
    Case const cases[] = {
        {"rotate", [=] { return new dslib::OamPalRotateEffect(1, 4, 100, 0, endless, false); },
         {{D, A, B, C}, {C, D, A, B}, {B, C, D, A}, {A, B, C, D}, {D, A, B, C}}},
        {"ping-pong forward", [=] { return new dslib::OamPalPingPongEffect(true, 1, 4, 100, 0, endless, false); },
         {{D, A, B, C}, {C, D, A, B}, {B, C, D, A}, {C, D, A, B}, {D, A, B, C}, {A, B, C, D}, {D, A, B, C}}},
        {"ping-pong backward", [=] { return new dslib::OamPalPingPongEffect(false, 1, 4, 100, 0, endless, false); },
         {{B, C, D, A}, {C, D, A, B}, {D, A, B, C}, {C, D, A, B}, {B, C, D, A}, {A, B, C, D}, {B, C, D, A}}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        PalettedSprite sprite;
        sprite.setEntries(1, {A, B, C, D});
        walks = 0;
        start(sprite, c.make());
        // The walk right after init sees no elapsed time and must leave the entries as they were.
        walk(sprite);
        EXPECT_EQ(sprite.entries(1, 4), (std::vector<uint16_t>{A, B, C, D}));  // no time has passed
        for (auto const& state : c.states) {
            // Sixty milliseconds is short of the period; only the second walk, at 100 ms, may
            // step.
            advanceMs(60);
            walk(sprite);
            advanceMs(40);
            walk(sprite);
            EXPECT_EQ(sprite.entries(1, 4), state);
        }
        EXPECT_EQ(sprite.entries(0, 0)[0], 0x104);  // outside the range: untouched
        EXPECT_EQ(sprite.entries(5, 5)[0], 0x109);
    }
}

// Six entries and a 100 ms period.
TEST_F(PaletteRotation, ALateFrameTakesAtMostFourSteps) {
    PalettedSprite sprite;
    sprite.setEntries(0, {A, B, C, D, E, F});
    start(sprite, new dslib::OamPalRotateEffect(0, 5, 100, 0, dslib::TemplateEffect<dslib::Object>::ENDLESS, false));
    walk(sprite);
    advanceMs(700);
    walk(sprite);
    // 700 ms would be seven steps, but only four are taken: A..F moved four places right gives C D
    // E F A B.
    EXPECT_EQ(sprite.entries(0, 5), (std::vector<uint16_t>{C, D, E, F, A, B}));
    // The dropped 300 ms owes nothing, so 99 ms is still short of a period and 1 ms more gives
    // exactly one step.
    advanceMs(99);  // the excess was dropped: no step owed
    walk(sprite);
    EXPECT_EQ(sprite.entries(0, 5), (std::vector<uint16_t>{C, D, E, F, A, B}));
    advanceMs(1);
    walk(sprite);
    EXPECT_EQ(sprite.entries(0, 5), (std::vector<uint16_t>{B, C, D, E, F, A}));
}

// Whichever way the effect goes (its end frame, a stop, clearing, the sprite's destruction), the
// entries it found at init come back.
TEST_F(PaletteRotation, RemovalRestoresTheEntries) {
    std::vector<uint16_t> const original{A, B, C, D};
    // Ways 0 to 3 are the end frame, a stop, clearing and destruction, with way 3 in
    // vertical-blank mode.
    for (int way = 0; way < 4; ++way) {
        SCOPED_TRACE(way);
        auto sprite = std::make_unique<PalettedSprite>();
        sprite->setEntries(1, original);
        walks = 0;
        StopSender stopper;
        // Period 50 ms and end frame 6; the last argument turns on vertical-blank mode only for
        // way 3.
        auto* effect = start(*sprite, new dslib::OamPalPingPongEffect(true, 1, 4, 50, 0, 6, way == 3));
        stopper.subscribeOnce(effect);
        // Each round calls both the handler and a walk, so the entries move in either mode.
        for (int i = 0; i < 3; ++i) {
            advanceMs(50);
            dslib::vblankHandler();
            walk(*sprite);
        }
        EXPECT_NE(sprite->entries(1, 4), original);
        // Taken after rotation so case 1 can show the stop left the entries as they were.
        std::array<uint16_t, 16> const memory = sprite->memory;
        switch (way) {
        case 0:
            // Six walks pass end frame 6 and let the removal run.
            walk(*sprite, 6);  // past the end frame, then removed
            EXPECT_FALSE(sprite->hasEffects());
            break;
        case 1:
            // Sent to the effect subscribed above, with finish set.
            stopper.stop(true);
            EXPECT_EQ(sprite->memory, memory);  // the stop alone keeps the entries
            walk(*sprite);
            break;
        case 2:
            sprite->clearEffects(nullptr);
            break;
        case 3:
            // Destroying the sprite takes its effect with it; the handler call afterwards must not
            // touch the freed entries, and continue skips the checks on the gone sprite.
            sprite.reset();
            advanceMs(100);
            dslib::vblankHandler();  // the handler went with the effect
            continue;
        }
        EXPECT_EQ(sprite->entries(1, 4), original);
        EXPECT_EQ(sprite->entries(0, 0)[0], 0x104);
    }
}

TEST_F(PaletteRotation, VerticalBlankModeRotatesFromTheHandlerOnly) {
    PalettedSprite sprite;
    sprite.setEntries(1, {A, B, C, D});
    start(sprite, new dslib::OamPalRotateEffect(1, 4, 100, 0, dslib::TemplateEffect<dslib::Object>::ENDLESS, true));
    advanceMs(100);
    // Walks alone never rotate in vertical-blank mode, even with a full period owed.
    walk(sprite, 2);
    EXPECT_EQ(sprite.entries(1, 4), (std::vector<uint16_t>{A, B, C, D}));
    dslib::vblankHandler();
    EXPECT_EQ(sprite.entries(1, 4), (std::vector<uint16_t>{D, A, B, C}));
    sprite.clearEffects(nullptr);
    EXPECT_EQ(sprite.entries(1, 4), (std::vector<uint16_t>{A, B, C, D}));
    advanceMs(100);
    dslib::vblankHandler();  // unregistered by the removal
    EXPECT_EQ(sprite.entries(1, 4), (std::vector<uint16_t>{A, B, C, D}));
}

// Targets without a usable palette record leave the effect idle; it still runs its frames out.
TEST_F(PaletteRotation, WithoutAUsableRecordNothingChanges) {
    struct Case {
        std::string name;
        std::function<void(PalettedSprite&)> spoil;
        uint8_t first, last;
    };
    // Range 10..12 sits at slots 14..16 of a 16-slot array; offset 7 falls halfway through an
    // entry.
    Case const cases[] = {
        {"no record", [](PalettedSprite& s) { s.hasRecord = false; }, 1, 4},
        {"changes forbidden", [](PalettedSprite& s) { s.record.locked = true; }, 1, 4},
        {"range past the memory", [](PalettedSprite&) {}, 10, 12},
        {"reversed range", [](PalettedSprite&) {}, 4, 1},
        {"odd entry offset", [](PalettedSprite& s) { s.record.byteOffset = 7; }, 1, 4},
        {"no memory", [](PalettedSprite& s) { s.record.memory = nullptr; }, 1, 4},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        PalettedSprite sprite;
        c.spoil(sprite);
        std::array<uint16_t, 16> const memory = sprite.memory;
        walks = 0;
        finishes.count = 0;
        // End frame 5 in vertical-blank mode; eight rounds run past it, so the finish fires once
        // and the effect is removed with memory unchanged.
        start(sprite, new dslib::OamPalRotateEffect(c.first, c.last, 100, 0, 5, true));
        for (int i = 0; i < 8; ++i) {
            advanceMs(100);
            dslib::vblankHandler();
            walk(sprite);
        }
        EXPECT_EQ(finishes.count, 1);
        EXPECT_FALSE(sprite.hasEffects());
        EXPECT_EQ(sprite.memory, memory);
    }

    // A target that is not a palette sprite; the walks must simply run without any expectation.
    TrackedObject plain;
    walks = 0;
    start(plain, new dslib::OamPalRotateEffect(1, 4, 100, 0, 5, false));
    advanceMs(100);
    walk(plain, 2);
}

TEST_F(PaletteRotation, OneEntryRangeEndsAfterItsFirstFrame) {
    PalettedSprite sprite;
    finishes.count = 0;
    // A one-entry range gives nothing to rotate, so start 7 and end 50 both become 0 at
    // construction.
    auto* effect = new dslib::OamPalRotateEffect(3, 3, 100, 7, 50, false);
    EXPECT_EQ(effect->getStartFrame(), 0u);
    EXPECT_EQ(effect->getEndFrame(), 0u);
    start(sprite, effect);
    walk(sprite, 2);
    EXPECT_EQ(finishes.count, 1);
}

namespace {

// A palette resource over a colour block the test owns.
struct PaletteLoader : dslib::ResourceLoader {
    explicit PaletteLoader(std::vector<uint16_t> colourValues)
        : ResourceLoader(dslib::ResourceData::KIND_PALETTE), colours(std::move(colourValues)) {}
    ~PaletteLoader() override { deleteData(); }
    dslib::ResourceData* loadData() const override {
        auto* data = new dslib::PltResourceData();
        // The data points at the loader's vector without a copy; the later check that colours are
        // unchanged shows the effect rotates only its own buffer.
        data->m_colours = reinterpret_cast<uint8_t*>(const_cast<uint16_t*>(colours.data()));
        data->m_colourBytes = static_cast<uint32_t>(colours.size() * 2);
        return data;
    }
    std::vector<uint16_t> colours;
};

// Shows the private buffer.
struct VisiblePalRotate : dslib::PalRotateEffect {
    using PalRotateEffect::PalRotateEffect;
    // Empty when no buffer was made, which the idle cases rely on.
    std::vector<uint16_t> buffer() const {
        return m_buffer ? std::vector<uint16_t>(m_buffer.get(), m_buffer.get() + m_count) : std::vector<uint16_t>{};
    }
};

}  // namespace

TEST_F(PaletteRotation, ResourcePaletteRotatesInItsOwnBuffer) {
    // Seven colours; the range 1..5 takes A..E, leaving 0 and 5 outside.
    auto* loader = new PaletteLoader({0, A, B, C, D, E, 5});
    dslib::ResourceRef<dslib::PltResourceData, 0> palette(loader);
    auto* effect = new VisiblePalRotate(palette, 1, 5, 100, 0, dslib::TemplateEffect<dslib::Object>::ENDLESS);
    // Constructing the effect loads the palette, and the effect holds a second handle besides
    // palette.
    EXPECT_EQ(loader->getLoadCount(), 1u);
    EXPECT_EQ(loader->getHandleCount(), 2u);
    start(object, effect);
    EXPECT_EQ(effect->buffer(), (std::vector<uint16_t>{A, B, C, D, E}));
    // No destination memory: the rotation stays in the buffer.
    EXPECT_EQ(effect->calculateDestination(), nullptr);
    walk(object);  // the first run owes nothing: the time base is the construction
    EXPECT_EQ(effect->buffer(), (std::vector<uint16_t>{A, B, C, D, E}));
    advanceMs(100);
    walk(object);
    EXPECT_EQ(effect->buffer(), (std::vector<uint16_t>{E, A, B, C, D}));
    advanceMs(100000);
    walk(object);
    // From E A B C D, four right steps come back to A B C D E.
    EXPECT_EQ(effect->buffer(), (std::vector<uint16_t>{A, B, C, D, E}));  // four steps, not a thousand
    EXPECT_EQ(loader->colours, (std::vector<uint16_t>{0, A, B, C, D, E, 5}));
    object.clearEffects(nullptr);
    // Removal drops the effect's handle and unloads the data, leaving only palette's handle.
    EXPECT_EQ(loader->getLoadCount(), 0u);
    EXPECT_EQ(loader->getHandleCount(), 1u);

    // A range beyond the palette's colours, or no data at all, leaves the effect idle.
    TrackedObject other;
    walks = 0;
    // Slot 7 is past the seven colours, so no buffer is made.
    auto* beyond = new VisiblePalRotate(palette, 5, 7, 100, 0, 3);
    start(other, beyond);
    EXPECT_TRUE(beyond->buffer().empty());
    auto* empty = new VisiblePalRotate(dslib::ResourceRef<dslib::PltResourceData, 0>(), 0, 3, 100, 0, 3);
    other.pushEffect(empty);
    // Six walks run past end frame 3 with no data behind the effect.
    walk(other, 6);
    EXPECT_TRUE(empty->buffer().empty());
}
