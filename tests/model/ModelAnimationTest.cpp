// The model's animation and texture side: animation files loaded by name (and damaged ones refused),
// caller-owned animation data, frame timing, texture sequences, and the texture and palette copies
// that force a new upload.
#include <gtest/gtest.h>

#include <cstring>

#include "ModelTestSupport.h"
#include "dslib/gfx/DataKeys.h"
#include "dslib/gfx/TexturePlttVramManager.h"
#include "dslib/model/AnimCache3D.h"
#include "dslib/model/Model3D.h"
#include "dslib/model/SkeletalAnimationFile.h"

namespace {

using dslib::Model3D;
using dslib::RootObject;

// Serves two valid animation files, walk and run, to every test in this file.
class ModelAnimationTest : public model_test::ModelFixture {
protected:
    ModelAnimationTest() {
        addFile("/anims/walk.nsbca", model_test::animationFile(2, 3));
        addFile("/anims/run.nsbca", model_test::animationFile(2, 5));
    }
};

TEST_F(ModelAnimationTest, AnimationFilesAreLoadedByNameAndReplaced) {
    Model3D model(false, false, false);
    EXPECT_TRUE(model.isPlayingAnimation("anims/missing")) << "no file and no animation are the same";
    EXPECT_FALSE(model.isPlayingAnimation("anims/walk"));

    // Bits are set beforehand so the mask afterwards shows which of them each kind of setAnimation
    // clears. The overload that takes data is checked the same way further down.
    model.m_flags |= 0x007C;
    model.setAnimation("anims/walk");
    EXPECT_EQ(model.m_flags & 0x007C, 0x0060) << "only 0x1C is cleared by name";
    ASSERT_TRUE(model.hasAnimation());
    // The animation data points straight at the loaded file's bytes.
    EXPECT_EQ(model.m_animData, bytesOf("anims/walk.nsbca"));
    EXPECT_EQ(loadsOf("anims/walk.nsbca"), 1u);
    EXPECT_TRUE(model.isPlayingAnimation("anims/walk"));
    EXPECT_FALSE(model.isPlayingAnimation("anims/run"));
    EXPECT_FALSE(model.isPlayingAnimation("anims/missing"));
    EXPECT_EQ(loadsOf("anims/walk.nsbca"), 1u) << "asking does not load";

    // Setting a new name releases the file loaded before, as the load counts show.
    model.setAnimation("anims/run");
    EXPECT_EQ(loadsOf("anims/walk.nsbca"), 0u);
    EXPECT_EQ(loadsOf("anims/run.nsbca"), 1u);
    EXPECT_TRUE(model.isPlayingAnimation("anims/run"));

    // A name nothing provides leaves the model without animation.
    model.setAnimation("anims/missing");
    EXPECT_FALSE(model.hasAnimation());
    EXPECT_EQ(loadsOf("anims/run.nsbca"), 0u);

    // Named extra animations are never built here; the file is read and let go.
    EXPECT_FALSE(model.addAnimation("anims/walk.nsbca", 0));
    // addAnimation reads the file, releases it at once and reports false, so nothing stays loaded.
    EXPECT_EQ(loadsOf("anims/walk.nsbca"), 0u);
    EXPECT_FALSE(model.hasAnimation("anims/walk.nsbca"));
    EXPECT_FALSE(model.removeAnimation("anims/walk.nsbca"));

    model.setAnimation("anims/walk");
    // reset releases the file set just before.
    model.reset();
    EXPECT_FALSE(model.hasAnimation());
    EXPECT_EQ(loadsOf("anims/walk.nsbca"), 0u);
}

TEST_F(ModelAnimationTest, DamagedAnimationFilesAreTreatedAsMissing) {
    const std::vector<uint8_t> good = model_test::animationFile(2, 3);
    // Copies the good file with the single byte at the given offset replaced.
    auto changed = [&good](size_t at, uint8_t value) {
        std::vector<uint8_t> bytes = good;
        bytes[at] = value;
        return bytes;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool accepted;
    };
    // The good file with 36 zero bytes appended. Offset 4, the byte the size cases alter, is
    // rewritten to the new length so the size agrees and only the extra pose is wrong.
    std::vector<uint8_t> grown = good;
    grown.insert(grown.end(), 36, 0);
    grown[4] = uint8_t(grown.size());
    const std::vector<Case> cases = {
        {"whole", good, true},
        {"empty", {}, false},
        {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 12), false},
        {"cut short", std::vector<uint8_t>(good.begin(), good.end() - 4), false},
        {"other magic", changed(0, 'X'), false},
        {"size past the end", changed(5, 0x10), false},
        {"size below the file", changed(4, uint8_t(good[4] - 4)), false},
        {"no joints", changed(8, 0), false},
        {"no frames", changed(10, 0), false},
        {"more frames than poses", changed(10, 4), false},
        {"a pose beyond the frames", grown, false},
        {"joints x frames past 32 bits", [&] { auto b = changed(8, 0xFF); b[9] = 0xFF; b[10] = b[11] = 0xFF; return b; }(), false},
    };
    // Gives each case its own file name, so no case reuses an earlier case's loaded file.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "anims/case" + std::to_string(n++);
        addFile("/" + name + ".nsbca", c.bytes);
        // Each case is run through both the model and a fresh cache, because both must accept or
        // refuse the same bytes.
        Model3D model(false, false, false);
        ::testing::internal::CaptureStdout();
        model.setAnimation(name);
        const dslib::SkeletonAnimationEntry entry = {7, {}, name.c_str(), {}};
        const dslib::SkeletonAnimationList list = {0, 1, &entry};
        dslib::AnimCache3D cache;
        cache.addSkeletonToCache(&list, false);
        unsigned* cached = cache.getAnimFromID(&list, 7);
        // The refusal message is taken from stdout and must name the file with its extension.
        const std::string printed = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(model.hasAnimation(), c.accepted);
        EXPECT_EQ(cached != nullptr, c.accepted);
        EXPECT_EQ(model.isPlayingAnimation(name), c.accepted);
        if (!c.accepted) {
            EXPECT_NE(printed.find("SkeletalAnimationFile: " + name + ".nsbca"), std::string::npos) << printed;
            EXPECT_EQ(loadsOf(name + ".nsbca"), 0u) << "a refused file is not kept loaded";
        }
    }
    // Bytes that are not on a word boundary cannot be handed out as words.
    std::vector<uint8_t> shifted(good.size() + 1);
    // The copy starts one byte in, so the bytes are good's while their start is off a word
    // boundary.
    std::memcpy(shifted.data() + 1, good.data(), good.size());
    ::testing::internal::CaptureStdout();
    // check takes the bytes, their length and a name used in its message. The bytes here equal
    // good's, which passes below, so only the alignment differs.
    EXPECT_FALSE(dslib::SkeletalAnimationFile::check(shifted.data() + 1, uint32_t(good.size()), "shifted"));
    EXPECT_TRUE(dslib::SkeletalAnimationFile::check(good.data(), uint32_t(good.size()), "good"));
    ::testing::internal::GetCapturedStdout();
}

TEST_F(ModelAnimationTest, CallerDataGoesBackThroughTheReleaseCallback) {
    // Static because the callback is a lambda without captures, and only such a lambda can reach
    // the list this way.
    static std::vector<unsigned*> released;
    released.clear();
    unsigned first[4] = {}, second[4] = {};
    for (bool callerOwned : {false, true}) {
        SCOPED_TRACE(callerOwned);
        released.clear();
        // The third constructor flag marks animation data as the caller's. Both settings are run
        // to show which releases depend on it.
        Model3D model(false, false, callerOwned);
        model.m_animReleaseCallback = [](unsigned* data) { released.push_back(data); };
        model.m_flags |= 0x007C;
        // Installing data stores the pointer itself as m_animData.
        model.setAnimation(first);
        EXPECT_EQ(model.m_flags & 0x007C, 0) << "all of 0x7C is cleared for data";
        EXPECT_EQ(model.m_animData, first);
        model.setAnimation(first);
        EXPECT_TRUE(released.empty()) << "the same data is not released";
        // Replacing data hands the old pointer to the callback whichever way the flag is set.
        model.setAnimation(second);
        EXPECT_EQ(released, std::vector<unsigned*>{first}) << "replaced data goes back whatever the flag";

        // Loading a file drops the data first: the caller's goes back only on a model flagged so.
        model.setAnimation("anims/walk");
        // Loading a file releases the caller's data only on a flagged model. The unflagged model's
        // list keeps just first.
        EXPECT_EQ(released, callerOwned ? (std::vector<unsigned*>{first, second}) : std::vector<unsigned*>{first});

        // A file loaded before stays held while caller data is installed over it.
        model.setAnimation(first);
        EXPECT_EQ(loadsOf("anims/walk.nsbca"), 1u);
        released.clear();
        // On a flagged model, unloading hands the data to the callback and leaves the file held.
        // Unflagged, the file is released instead and the callback is not called.
        model.unloadAnimationData();
        EXPECT_FALSE(model.hasAnimation());
        if (callerOwned) {
            EXPECT_EQ(released, std::vector<unsigned*>{first});
            EXPECT_EQ(loadsOf("anims/walk.nsbca"), 1u) << "held until the next file or reset";
        } else {
            EXPECT_TRUE(released.empty());
            EXPECT_EQ(loadsOf("anims/walk.nsbca"), 0u);
        }

        // A file's bytes are never handed to the callback, even on a model whose data is the caller's.
        released.clear();
        model.setAnimation("anims/run");
        model.unloadAnimationData();
        EXPECT_TRUE(released.empty());
        EXPECT_EQ(loadsOf("anims/run.nsbca"), 0u);
        // reset releases whatever file is still held, including walk on the flagged model.
        model.reset();
        EXPECT_EQ(loadsOf("anims/walk.nsbca"), 0u);
    }
}

TEST_F(ModelAnimationTest, FramesAccumulateOnOddFramesAndAreSpentOnEvenOnes) {
    Model3D model(false, false, false), onBone(false, false, false), onItsBone(false, false, false);
    model.addModelToBone(1u, &onBone);
    onBone.addModelToBone(1u, &onItsBone);
    // The default animation speed is half of 4096; use60Hz below raises it to 4096.
    EXPECT_EQ(Model3D::getAnimSpeed(), 2048);

    // On an odd frame count the frame time, 2, is added to m_elapsedFrames.
    RootObject::ms_frameCount = 1;
    RootObject::overrideFrameTime(2);
    model.update();
    EXPECT_EQ(model.m_elapsedFrames, 2);
    EXPECT_EQ(onBone.m_elapsedFrames, 2) << "models on bones only accumulate";
    EXPECT_EQ(onItsBone.m_elapsedFrames, 0) << "and are not updated";

    // On an even frame count the accumulated frames are spent, and the whole tree returns to zero.
    RootObject::ms_frameCount = 2;
    RootObject::overrideFrameTime(1);
    model.update();
    EXPECT_EQ(model.m_elapsedFrames, 0);
    EXPECT_EQ(onBone.m_elapsedFrames, 0);
    EXPECT_EQ(onItsBone.m_elapsedFrames, 0);

    // The 8-bit count wraps.
    RootObject::ms_frameCount = 3;
    // Two odd-frame updates of 200 make 400, which wraps modulo 256 to 144.
    RootObject::overrideFrameTime(200);
    model.update();
    model.update();
    EXPECT_EQ(model.m_elapsedFrames, 144);

    // At 60 Hz every frame animates, at full speed.
    Model3D::use60Hz();
    EXPECT_EQ(Model3D::getAnimSpeed(), 4096);
    EXPECT_FALSE(Model3D::ms_skipEveryOtherFrame);
    // The frame count is still odd, yet the update spends its frames, since at 60 Hz no frame is
    // skipped.
    model.update();
    EXPECT_EQ(model.m_elapsedFrames, 0);
    // setAnimSpeed replaces the speed directly.
    Model3D::setAnimSpeed(1234);
    EXPECT_EQ(Model3D::getAnimSpeed(), 1234);

    // A model attached to its own bone is updated once.
    Model3D self(false, false, false);
    // The model is attached to its own bone; one update must still leave nothing accumulated.
    self.addModelToBone(0u, &self);
    RootObject::overrideFrameTime(1);
    self.update();
    EXPECT_EQ(self.m_elapsedFrames, 0);
}

// A palette manager with room, and a palette uploaded into it under its data key.
class PaletteSlots {
public:
    // Swaps in a palette manager of its own for the library's, with 1024 free from offset 0. The
    // destructor puts the library's manager back.
    PaletteSlots() {
        m_previous = theDSLib.m_pTexturePlttVramManager;
        theDSLib.m_pTexturePlttVramManager = &m_manager;
        m_manager.addFreeVram(0, 1024);
    }
    ~PaletteSlots() {
        theDSLib.m_pTexturePlttVramManager = m_previous;
        // DataKeys::get gave each uploaded palette a key; forgetting the keys keeps them from
        // outliving the test.
        for (const void* palette : m_uploaded) dslib::DataKeys::forget(palette);
    }
    void upload(const void* palette) {
        m_uploaded.push_back(palette);
        // The upload is 32 in size under the name p. A result of zero means the manager had no
        // room.
        ASSERT_NE(m_manager.add(dslib::DataKeys::get(palette), palette, 32, "p"), 0u);
    }
    bool resident(const void* palette) const {
        // A palette without a key, where find returns 0, is never resident; otherwise the
        // manager's block lookup decides.
        uint32_t slot = 0;
        const uint32_t key = dslib::DataKeys::find(palette);
        return key != 0 && m_manager.findBlock(key, slot);
    }

private:
    dslib::TexturePlttVramManager m_manager;
    dslib::TexturePlttVramManager* m_previous;
    std::vector<const void*> m_uploaded;
};

TEST_F(ModelAnimationTest, TextureSequencesStepThroughTheirEntries) {
    struct Case {
        const char* what;
        uint8_t mode;
        std::vector<int> frames;  // the entry loaded at each step
    };
    // Three entries of one frame each, in a one-sequence table that the model's default selection
    // reaches.
    const Model3D::TexSequenceEntry entries[] = {{"a", 1}, {"b", 1}, {"c", 1}};
    const Model3D::TexSequence sequence = {3, entries};
    const Model3D::TexSequence* const list[] = {&sequence};
    const Model3D::TexSequenceTable table = {1, list};
    PaletteSlots slots;
    unsigned short palette[16] = {};
    Model3D::use60Hz();
    // Each list holds the entry shown after each pair of updates. Hold stops on the last entry,
    // once more plays the sequence a second time and then holds, and loop wraps back to entry 0.
    for (const Case& c : {Case{"hold", Model3D::TEXSEQ_HOLD, {1, 2, 2, 2}},
                          Case{"once more", Model3D::TEXSEQ_ONCE_MORE, {1, 2, 0, 1, 2, 2, 2}},
                          Case{"loop", Model3D::TEXSEQ_LOOP, {1, 2, 0, 1, 2, 0}}}) {
        SCOPED_TRACE(c.what);
        Model3D model(false, false, false);
        model.m_texSequences = &table;
        model.m_texSequenceMode = c.mode;
        model.m_palette = palette;
        std::vector<int> frames;
        for (size_t step = 0; step < c.frames.size(); ++step) {
            // The palette is uploaded before each update so the test can tell whether that update
            // dropped it: loading an entry drops it, while counting down does not.
            slots.upload(palette);
            model.update();  // the next entry is loaded, dropping the palette from the manager
            frames.push_back(model.m_texSequenceFrame);
            EXPECT_FALSE(slots.resident(palette));
            // After a load the countdown equals the entry's duration, 1. The next update runs it
            // down to 0, and the update after that loads the next entry.
            EXPECT_EQ(model.m_texFrameCountdown, 1);
            slots.upload(palette);
            model.update();  // the entry's one frame runs out
            EXPECT_TRUE(slots.resident(palette));
            EXPECT_EQ(model.m_texFrameCountdown, 0);
        }
        EXPECT_EQ(frames, c.frames);
        model.m_palette = nullptr;
    }

    // Long durations hold the entry for ever, even past the 16-bit countdown.
    for (uint16_t duration : {uint16_t(255), uint16_t(40000)}) {
        // Entry b lasts 255 or 40000 frames. After 300 updates both still show entry 1, and 300 is
        // more than 255.
        const Model3D::TexSequenceEntry held[] = {{"a", 1}, {"b", duration}, {"c", 1}};
        const Model3D::TexSequence heldSequence = {3, held};
        const Model3D::TexSequence* const heldList[] = {&heldSequence};
        const Model3D::TexSequenceTable heldTable = {1, heldList};
        Model3D model(false, false, false);
        model.m_texSequences = &heldTable;
        for (int i = 0; i < 300; ++i) model.update();
        EXPECT_EQ(model.m_texSequenceFrame, 1) << duration;
    }

    // A selection past the table, a negative one, or a sequence without entries does nothing.
    const Model3D::TexSequence empty = {0, entries};
    const Model3D::TexSequence* const emptyList[] = {&empty};
    const Model3D::TexSequenceTable emptyTable = {1, emptyList};
    // The selection is a signed 8-bit value: 1 is past the one-sequence table and -1 is negative.
    // Neither advances a frame or loads a texture.
    for (int8_t selection : {int8_t(1), int8_t(-1)}) {
        Model3D model(false, false, false);
        model.m_texSequences = &table;
        model.m_texSequence = selection;
        model.update();
        EXPECT_EQ(model.m_texSequenceFrame, 0);
        EXPECT_EQ(model.m_separateTextureLoaded, 0);
    }
    Model3D model(false, false, false);
    // A sequence with zero entries leaves the frame at 0.
    model.m_texSequences = &emptyTable;
    model.update();
    EXPECT_EQ(model.m_texSequenceFrame, 0);
}

TEST_F(ModelAnimationTest, TextureCopiesAreWritableAndEvenSized) {
    const uint8_t pixels[5] = {1, 2, 3, 4, 5};
    Model3D model(false, false, false);
    // The caller's pointer becomes both the texture and its source; it is not copied, and 5 is its
    // length.
    model.loadTextureSeparate(pixels, 5);
    EXPECT_EQ(model.m_texture, pixels);
    EXPECT_EQ(model.m_sourceTexture, pixels);
    EXPECT_EQ(model.m_separateTextureLoaded, 1);

    auto* copy = static_cast<uint8_t*>(model.changeTexture());
    ASSERT_NE(copy, nullptr);
    // The copy of 5 bytes is rounded up to an even 6, and the extra byte is zero.
    EXPECT_EQ(std::vector<uint8_t>(copy, copy + 6), (std::vector<uint8_t>{1, 2, 3, 4, 5, 0}));
    copy[0] = 9;
    EXPECT_EQ(pixels[0], 1);
    EXPECT_EQ(model.m_texture, copy);
    EXPECT_EQ(model.changeTexture(), copy) << "a second call reuses the copy";
    EXPECT_EQ(copy[0], 9);

    // restoreTexture points the texture back at the source and drops the copy.
    model.restoreTexture();
    EXPECT_EQ(model.m_texture, pixels);
    EXPECT_EQ(model.m_textureCopy, nullptr);

    // A new texture drops the copy; a null texture copies as zeros.
    model.changeTexture();
    // Loading a new texture drops the old copy. The null texture of length 3 then copies as 4 zero
    // bytes, the even size.
    model.loadTextureSeparate(nullptr, 3);
    EXPECT_EQ(model.m_textureCopy, nullptr);
    auto* zeros = static_cast<uint8_t*>(model.changeTexture());
    EXPECT_EQ(std::vector<uint8_t>(zeros, zeros + 4), (std::vector<uint8_t>(4, 0)));
    model.reset();  // frees the copy
    EXPECT_EQ(model.m_texture, nullptr);
}

TEST_F(ModelAnimationTest, PaletteCopiesForceANewUpload) {
    PaletteSlots slots;
    unsigned short source[4] = {0x001F, 0x03E0, 0x7C00, 0x7FFF};
    unsigned short current[4] = {1, 2, 3, 4};
    Model3D model(false, false, false);
    model.m_sourcePalette = source;
    model.m_palette = current;
    // Eight is the byte size of the four 16-bit entries that each copy below carries.
    model.m_paletteSize = 8;

    slots.upload(current);
    // The current palette is copied into new memory and m_palette is pointed at the copy. The old
    // palette is dropped from the manager so the copy has to be uploaded afresh.
    unsigned short* first = model.changePalette();
    EXPECT_FALSE(slots.resident(current));
    EXPECT_EQ(std::vector<unsigned short>(first, first + 4), (std::vector<unsigned short>{1, 2, 3, 4}));
    EXPECT_EQ(model.m_palette, first);
    first[0] = 77;

    // A fresh copy of a palette that was the old copy reads it whole before freeing it.
    slots.upload(first);
    // The current palette is now the first copy. The second copy is made from it, with first[0]
    // already changed to 77, before the first copy is freed.
    unsigned short* second = model.changePalette();
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(second[0], 77);
    EXPECT_EQ(model.m_paletteCopy, second);
    EXPECT_EQ(dslib::DataKeys::find(first), 0u) << "the freed copy's key is forgotten";

    // The source palette copied into the existing copy.
    EXPECT_EQ(model.changeOriginalPalette(), second);
    // changeOriginalPalette writes the source palette into the copy that exists and returns that
    // same copy.
    EXPECT_EQ(std::vector<unsigned short>(second, second + 4), (std::vector<unsigned short>{0x001F, 0x03E0, 0x7C00, 0x7FFF}));

    slots.upload(second);
    // restorePalette drops the copy from the manager, frees it and points the palette back at the
    // source.
    model.restorePalette();
    EXPECT_FALSE(slots.resident(second));
    EXPECT_EQ(model.m_palette, source);
    EXPECT_EQ(model.m_paletteCopy, nullptr);

    // Loading a named texture twice drops the palette held before the second load.
    model.loadTexture("skin");
    // Loading a texture by name marks the palette as loaded separately.
    EXPECT_EQ(model.m_separatePaletteLoaded, 1);
    slots.upload(source);
    model.loadTexture("skin");
    EXPECT_FALSE(slots.resident(source));

    // The current pair is unloaded only for a model with data of its own and both loaded separately.
    slots.upload(source);
    // With no model data of its own, the model keeps the pair, so source stays resident.
    model.unloadCurTextureAndPalette();
    EXPECT_TRUE(slots.resident(source));
    int modelData = 0;
    model.m_modelData = &modelData;
    model.unloadCurTextureAndPalette();
    EXPECT_FALSE(slots.resident(source));
    EXPECT_EQ(model.m_separateTextureLoaded, 0);
    EXPECT_EQ(model.m_separatePaletteLoaded, 0);
    model.m_modelData = nullptr;
    model.m_sourcePalette = nullptr;
    model.m_palette = nullptr;
}

}  // namespace
