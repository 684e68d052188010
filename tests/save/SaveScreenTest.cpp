// The save manager's save screen: the indicator over the dimming cover, the dialog with the text of
// the save type, the answer (a press of the dialog's OK button) that takes it down, and what showing,
// updating and deleting it leave.
#include "SaveFixture.h"

#include "dslib/gfx/Screen.h"
#include "dslib/gfx/ScreenSize.h"
#include "dslib/gfx/Screens.h"
#include "dslib/input/Input.h"
#include "dslib/resource/FileResourceFactory.h"
#include "dslib/resource/Localization.h"
#include "dslib/resource/Strings.h"
#include "dslib/scene/NewSpriteObject.h"
#include "dslib/text/FontObject.h"
#include "dslib/text/FontOverlay.h"
#include "dslib/ui/NewButton.h"
#include "dslib/ui/QuestionDialog.h"
#include "gfx/GfxTestSupport.h"
#include "scene/SceneTestSupport.h"
#include "spriteobject/SpriteObjectTestSupport.h"
#include "text/TextTestSupport.h"
#include "titlekit/strings.h"

#include <cctype>
#include <list>

namespace savetest {
namespace {

using dslib::NewSpriteObject;
using dslib::Object;
using dslib::Persistence;
using dslib::QuestionDialog;
using gfx_test::ScopedSlot;
using sprite_test::px;
using sprite_test::vec;

// 94 pixels in the 12-bit fixed point that pressOk undoes with >> 12; both the indicator and a
// deferred dialog's loading sprite are placed here.
constexpr int kLoadingX = 94 * 4096;
constexpr int kLoadingY = 98 * 4096;

// A save record whose save-screen choices the test sets.
class ScreenSave : public TestSave {
public:
    // Returned as set; the cases use 0x1, which leaves SAVE_SPRITE_COVER out, and 0x3, which
    // includes it.
    unsigned getSaveSpriteFlags() const override { return spriteFlags; }
    bool getDisplaySaveSpriteOnBottomScreen() const override { return onBottom; }
    // position is only written when okPositionGiven is set; the return tells the manager whether
    // to use it instead of its own centred default.
    bool getDialogButtonOkPosition(dslib::basic_sVector<int>& position) const override
    {
        if (okPositionGiven) {
            position = okPosition;
        }
        return okPositionGiven;
    }
    void setSaveType(SaveType type) { m_saveType = type; }
    // Stored as 1 or 0 in the manager's own field.
    void setDeferred(bool deferred) { m_deferred = deferred ? 1 : 0; }

    unsigned spriteFlags = 0;
    bool onBottom = true;
    bool okPositionGiven = false;
    dslib::basic_sVector<int> okPosition;
};

// Remembers what the input manager was asked to enable.
class EnableProbe : public dslib::InputSource {
public:
    // The log is held by reference; the fixture declares m_enabled before m_input, so the log
    // outlives the input manager holding the probe.
    explicit EnableProbe(std::vector<dslib::InputType>& log) : m_log(log) {}
    // Produces no input and claims nothing enabled; its only job is to record each enable request.
    dslib::InputEvent const* doGetInput() override { return nullptr; }
    dslib::InputSourceType doGetType() override { return dslib::PHYSICAL; }
    void doDisable(dslib::InputType) override {}
    void doEnable(dslib::InputType type) override { m_log.push_back(type); }
    bool doIsEnabled(dslib::InputType) override { return false; }

private:
    std::vector<dslib::InputType>& m_log;
};

// The save folder, sprites served by name ("ui/loading" of four frames, the one-pixel cover, the
// placeholder and the OK button's art), the dialog's font, both screen roots, the save texts and an
// input manager.
class SaveScreenTest : public SaveTest {
protected:
    SaveScreenTest()
    {
        // Four frames, so the pause tests can watch a sprite step through frames 0, 1 and 2.
        m_resources.factory().add("ui/loading", sprite_test::frames(4, 1));
        sprite_test::SpriteRecipe cover;
        // A single 1 by 1 frame, so the cover's scale equals the screen's size in pixels, px(256)
        // by px(192) on the default top screen.
        cover.frames.push_back(sprite_test::FrameRecipe{1, 0, 0, 1, 1});
        // Registered in lower case; the cases ask for gui/coverPixel, and the manager lower-cases
        // names, as noted for the OK art below.
        m_resources.factory().add("gui/coverpixel", cover);
        // Served in place of a name that is not found, as the case for ui/noSuchSprite shows.
        m_resources.factory().add("tools/broken", sprite_test::frames(1, 1));
        // A 4 by 2 frame: the cover is scaled by the screen size over the frame size, 256 / 4 and
        // 192 / 2.
        m_resources.factory().add("ui/bigcover", [] {
            sprite_test::SpriteRecipe big;
            big.frames.push_back(sprite_test::FrameRecipe{1, 0, 0, 4, 2});
            return big;
        }());

        std::vector<titlekit::StringEntry> texts;
        std::string error;
        // One text per kind of work; the dialog picks among them by save type.
        EXPECT_TRUE(titlekit::parseStringSource("CARD_DELETING_TEXT Deleting\n"
                                                "CARD_FORMATTING_TEXT Formatting\n"
                                                "CARD_SAVING_TEXT Saving\n",
                                                texts, error))
            << error;
        // Kept in a member, so the bytes handed to registerRamFile stay alive for the whole test.
        m_table = titlekit::writeStringTable({{"english", texts}}, &error);
        EXPECT_TRUE(theDSLib.m_pFileMan->registerRamFile("/strings/savegamestrings.st2", m_table.data(),
                                                         static_cast<unsigned>(m_table.size())));
        m_localization.setLanguage(dslib::LANGUAGE_ENGLISH);
        m_input.registerInputSource(dslib::Ref<dslib::InputSource>(new EnableProbe(m_enabled)));
        // The count is static and shared between tests; each test expects it to return to 0 after
        // its dialogs go.
        QuestionDialog::ms_dialogsOnScreen = 0;

        // Both states of the OK button are 16 by 8; the height of 8 is why the default OK y is
        // px(156 - 8).
        for (const char* suffix : {"_up", "_down"}) {
            sprite_test::SpriteRecipe art = sprite_test::frames(1, 1);
            art.frames[0].w = 16;
            art.frames[0].h = 8;
            std::string name = std::string(QuestionDialog::ms_pOkImage) + suffix;
            for (char& c : name) {
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));  // as the manager asks
            }
            m_resources.factory().add(name, art);
        }
        m_resources.manager().appendFactory(new dslib::FileResourceFactory());
        // A font with metrics lets the text label build an overlay; without one shownText would
        // give "(no font)".
        m_font = text_test::fontBytes(text_test::metricFont());
        EXPECT_TRUE(theDSLib.m_pFileMan->registerRamFile(QuestionDialog::ms_pTextFont, m_font.data(),
                                                         static_cast<unsigned>(m_font.size())));
    }

    // The text the dialog's text label shows.
    static std::wstring shownText(QuestionDialog& dialog)
    {
        // The overlay is null when the label has no font loaded.
        dslib::FontOverlay* overlay = dialog.getTextLabel().getOverlay();
        return overlay != nullptr ? overlay->getText() : L"(no font)";
    }
    static bool shown(const Object* object) { return object->hasFlags(Object::FLAG_VISIBLE); }

    // One touch of the stylus on the dialog's OK button, routed through the tree under root as the
    // frame loop routes it (the press is what answers); no update follows.
    void pressOk(QuestionDialog& dialog, Object& root)
    {
        // The box is in 12-bit fixed point: a minX of px(10) shifts down to 10, and the touch
        // lands 2 pixels in, at 12.
        const dslib::basic_sBox<int> box = dialog.getButton(QuestionDialog::BUTTON_OK)->getAbsBoundingBox();
        scene_test::TouchScript stylus;
        std::vector<Object*> hits;
        scene_test::dispatch(root, stylus.touch((box.minX >> 12) + 2, (box.minY >> 12) + 2), hits);
    }

    Object& bottomRoot() { return *m_screens.m_bottomScreen; }
    Object& topRoot() { return *m_screens.m_topScreen; }
    // Sprites are told apart by their loader: two sprites with the same loader show the same
    // resource.
    dslib::ResourceLoader* loaderOf(const char* name) { return m_resources.manager().getNonSafe(name).getLoader(); }
    static bool playing(const NewSpriteObject& sprite)
    {
        return (sprite.getAnimationFlags() & NewSpriteObject::ANIM_PLAYING) != 0;
    }

    sprite_test::ResourceScope m_resources;
    std::vector<uint8_t> m_table;
    titlekit::Bytes m_font;
    dslib::Localization m_localization;
    // Each ScopedSlot puts its object into the global pointer and gives back the old value when it
    // goes; being declared after its object, it is destroyed first.
    ScopedSlot<dslib::Localization> m_localizationSlot{theDSLib.m_pLocalization, &m_localization};
    dslib::Strings m_strings{5};
    ScopedSlot<dslib::Strings> m_stringsSlot{theDSLib.m_pStrings, &m_strings};
    std::vector<dslib::InputType> m_enabled;
    dslib::Input m_input;
    ScopedSlot<dslib::Input> m_inputSlot{theDSLib.m_pInput, &m_input};
    // Last, so that the roots and whatever still hangs in them go before the sprites' resources.
    dslib::Screens m_screens;
    ScopedSlot<dslib::Screens> m_screensSlot{theDSLib.m_pScreens, &m_screens};
};

TEST_F(SaveScreenTest, TheIndicatorShowsForPlainSavesWhenTheFlagsAskForIt)
{
    struct Case {
        const char* what;
        unsigned flags;
        bool onBottom;
        const char* cover;
        // Width and height swap in the "dimmed, top" case, so the cover's scale follows the screen
        // it is on: px(192) by px(256).
        int topWidth, topHeight;  // the top screen's size for the case
        int scaleX, scaleY;       // the cover's scale
    } const cases[] = {
        {"indicator alone", 0x1, true, "gui/coverPixel", 256, 192, 0, 0},
        {"dimmed, bottom", 0x3, true, "gui/coverPixel", 256, 192, px(256), px(192)},
        {"dimmed, top", 0x3, false, "gui/coverPixel", 192, 256, px(192), px(256)},
        {"larger cover", 0x3, true, "ui/bigCover", 256, 192, px(256 / 4), px(192 / 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Globals changed per case; the defaults return after the loop.
        dslib::TOP_LCD_WIDTH = c.topWidth;
        dslib::TOP_LCD_HEIGHT = c.topHeight;
        // A local subclass so each case can name its own cover sprite.
        struct CoverSave : ScreenSave {
            std::string getCoverSpriteLocation() const override { return cover; }
            std::string cover;
        } save;
        save.cover = c.cover;
        save.spriteFlags = c.flags;
        save.onBottom = c.onBottom;
        save.setSaveType(Persistence::SAVE_TYPE_INDICATOR);
        // Nothing shows before showSaveGUI, and the indicator save type shows no dialog.
        EXPECT_FALSE(save.showingSaveGUI());
        save.showSaveGUI();
        EXPECT_TRUE(save.showingSaveGUI());
        EXPECT_EQ(save.getDialog(), nullptr);

        NewSpriteObject* indicator = save.getSaveIndicator();
        ASSERT_NE(indicator, nullptr);
        EXPECT_EQ(indicator->getResource().getLoader(), loaderOf("ui/loading"));
        EXPECT_EQ(indicator->getPosition().x, kLoadingX);
        EXPECT_EQ(indicator->getPosition().y, kLoadingY);
        EXPECT_EQ(indicator->getPriority(), 32766);
        EXPECT_TRUE(playing(*indicator));

        Object& root = c.onBottom ? bottomRoot() : topRoot();
        Object& otherRoot = c.onBottom ? topRoot() : bottomRoot();
        // Only the chosen screen receives sprites.
        EXPECT_TRUE(otherRoot.getChildren().empty());
        NewSpriteObject* cover = save.getSaveCover();
        // Without the cover bit the indicator hangs directly in the root; with it, the cover is
        // the root's only child and the indicator is owned by the cover.
        if ((c.flags & Persistence::SAVE_SPRITE_COVER) == 0) {
            EXPECT_EQ(cover, nullptr);
            EXPECT_EQ(indicator->getParent(), &root);
        } else {
            ASSERT_NE(cover, nullptr);
            EXPECT_EQ(cover->getParent(), &root);
            EXPECT_EQ(root.getChildren().size(), 1u);
            EXPECT_EQ(indicator->getParent(), cover);
            EXPECT_TRUE(indicator->hasFlags(Object::FLAG_OWNED));
            EXPECT_EQ(cover->getPosition().x, 0);
            EXPECT_EQ(cover->getPosition().y, 0);
            EXPECT_EQ(cover->getColor(), 0);
            EXPECT_EQ(cover->getOpacity(), 2048);
            EXPECT_EQ(cover->getPriority(), 32766);
            // Screen size over frame size, in fixed point: a 256 wide screen over a 4 wide frame
            // gives px(64).
            EXPECT_EQ(cover->getScale().x, c.scaleX);
            EXPECT_EQ(cover->getScale().y, c.scaleY);
            EXPECT_FALSE(playing(*cover));
        }
        // deleteSaveGUI only flags sprites that have a parent; updateTree carries out the removal,
        // so the root is empty only after it.
        save.deleteSaveGUI();
        root.updateTree();
        EXPECT_TRUE(root.getChildren().empty());
    }
    // Back to 256 by 192 so later tests see the default top screen.
    dslib::TOP_LCD_WIDTH = 256;
    dslib::TOP_LCD_HEIGHT = 192;
}

TEST_F(SaveScreenTest, OtherSavesShowTheDialogWithTheTextOfTheirType)
{
    struct Case {
        Persistence::SaveType type;
        unsigned flags;
        bool deferred;
        const wchar_t* text;
    } const cases[] = {
        {Persistence::SAVE_TYPE_ERASE, 0x3, false, L"Deleting"},
        {Persistence::SAVE_TYPE_REPAIR, 0, true, L"Deleting"},
        {Persistence::SAVE_TYPE_FORMAT, 0, false, L"Formatting"},
        {Persistence::SAVE_TYPE_DEFAULT, 0x3, true, L"Saving"},
        {Persistence::SAVE_TYPE_INDICATOR, 0x2, false, L"Saving"},  // the indicator not asked for
        {static_cast<Persistence::SaveType>(9), 0, false, L"Saving"},
    };
    // ERASE and REPAIR both take "Deleting"; type 9, which names no type, and an indicator type
    // whose flags lack the indicator bit both fall back to "Saving".
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << (c.deferred ? ", deferred" : ""));
        {
            ScreenSave save;
            save.spriteFlags = c.flags;
            save.setSaveType(c.type);
            save.setDeferred(c.deferred);
            save.showSaveGUI();
            EXPECT_TRUE(save.showingSaveGUI());
            EXPECT_EQ(save.getSaveIndicator(), nullptr);
            QuestionDialog* dialog = save.getDialog();
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->getId(), 99999u);
            EXPECT_EQ(shownText(*dialog), c.text);
            EXPECT_EQ(dialog->getParent(), &bottomRoot());
            EXPECT_TRUE(dialog->hasFlags(Object::FLAG_VISIBLE));
            EXPECT_EQ(QuestionDialog::ms_dialogsOnScreen, 1);
            EXPECT_EQ(dialog->getPriority(), 32766);
            // A 188 by 156 dialog centred on the 256 by 192 bottom screen: 128 - 94 = 34 and 96 -
            // 78 = 18 pixels.
            EXPECT_EQ(dialog->getBoundingBox().maxX, px(188));
            EXPECT_EQ(dialog->getBoundingBox().maxY, px(156));
            EXPECT_EQ(dialog->getPosition().x, px(128 - 94));
            EXPECT_EQ(dialog->getPosition().y, px(96 - 78));
            // Mask 0 shows no button, and no enable request reaches the input manager.
            EXPECT_EQ(dialog->getVisibleMask(), 0u);
            for (unsigned b = 0; b < QuestionDialog::BUTTON_COUNT; ++b) {
                EXPECT_FALSE(shown(dialog->getButton(b)));
            }
            // Without OK nobody waits for an answer.
            EXPECT_FALSE(dialog->isSubscribed(&save));
            EXPECT_TRUE(m_enabled.empty());

            // What is added to the dialog lands in its content, beside the text.
            const Object::ChildList& content = dialog->getContent().getChildren();
            EXPECT_EQ(content.back(), &dialog->getTextLabel());
            // Without deferral the text label is the only content; with it a loading sprite comes
            // first and the label last.
            if (!c.deferred) {
                EXPECT_EQ(content.size(), 1u);
            } else {
                ASSERT_EQ(content.size(), 2u);
                auto* loading = dynamic_cast<NewSpriteObject*>(content.front());
                ASSERT_NE(loading, nullptr);
                EXPECT_EQ(loading->getResource().getLoader(), loaderOf("ui/loading"));
                EXPECT_EQ(loading->getPosition().x, kLoadingX);
                EXPECT_EQ(loading->getPosition().y, kLoadingY);
                EXPECT_EQ(loading->getPriority(), 32767);
                EXPECT_TRUE(playing(*loading));
                EXPECT_TRUE(loading->hasFlags(Object::FLAG_OWNED));
            }
        }
        // The manager's end took the dialog down with everything in it.
        bottomRoot().updateTree();
        EXPECT_TRUE(bottomRoot().getChildren().empty());
        EXPECT_EQ(QuestionDialog::ms_dialogsOnScreen, 0);
    }
}

TEST_F(SaveScreenTest, TheOkDialogWaitsForItsAnswer)
{
    // In the scene the answered dialog leaves at the next update; outside it, it goes at once, in
    // the middle of its own answer.
    for (bool inScene : {true, false}) {
        SCOPED_TRACE(inScene ? "in the scene" : "outside the scene");
        m_enabled.clear();
        // With no screens the dialog gets no parent, which exercises the outside case.
        ScopedSlot<dslib::Screens> screens(theDSLib.m_pScreens, inScene ? &m_screens : nullptr);
        ScreenSave save;
        // A position is given only in the scene case, so the centred fallback is tested outside.
        save.okPositionGiven = inScene;
        save.okPosition = vec(px(10), px(120), 0);
        save.showDialog(L"Card removed", true);
        QuestionDialog* dialog = save.getDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(shownText(*dialog), L"Card removed");
        // Showing a dialog with OK asks the input manager, once, to enable all input.
        EXPECT_EQ(m_enabled, std::vector<dslib::InputType>{dslib::ALL});
        EXPECT_EQ(dialog->getVisibleMask(), 1u);
        EXPECT_TRUE(shown(dialog->getButton(QuestionDialog::BUTTON_OK)));
        EXPECT_FALSE(shown(dialog->getButton(QuestionDialog::BUTTON_YES)));
        // Where the save record asks for it, else centred in the dialog's 188 by 156 at the bottom.
        const dslib::basic_sVector<int>& ok = dialog->getButton(QuestionDialog::BUTTON_OK)->getPosition();
        // The fallback puts the button at the dialog's horizontal centre, 188 / 2 = 94, and at its
        // height minus the art's, 156 - 8 = 148.
        EXPECT_EQ(ok.x, inScene ? px(10) : px(188 / 2));
        EXPECT_EQ(ok.y, inScene ? px(120) : px(156 - 8));
        // The save is the dialog's one subscriber, the one waiting for the answer.
        ASSERT_EQ(save.getSenders().size(), 1u);
        EXPECT_TRUE(dialog->isSubscribed(&save));
        EXPECT_FALSE(save.isAnswered(0));

        // Outside the scene there is no screen root, so the touch is routed through the dialog
        // itself.
        pressOk(*dialog, inScene ? bottomRoot() : *dialog);
        // The press alone answers; no update runs between it and these checks.
        EXPECT_TRUE(save.isAnswered(0));
        EXPECT_TRUE(save.isAnswered(1));
        EXPECT_FALSE(save.showingSaveGUI());
        EXPECT_EQ(save.getDialog(), nullptr);
        if (inScene) {
            // In the scene the dialog is flagged for removal and handed to the tree, which deletes
            // it at the next update; outside it was deleted during the press.
            EXPECT_TRUE(dialog->hasFlags(Object::FLAG_REMOVE | Object::FLAG_OWNED));
            bottomRoot().updateTree();
        }
        EXPECT_TRUE(bottomRoot().getChildren().empty());
        EXPECT_TRUE(save.getSenders().empty());
        EXPECT_EQ(QuestionDialog::ms_dialogsOnScreen, 0);
    }
}

TEST_F(SaveScreenTest, ANewScreenReplacesTheOneShowing)
{
    ScreenSave save;
    save.spriteFlags = 0x3;
    save.setSaveType(Persistence::SAVE_TYPE_INDICATOR);
    save.showSaveGUI();
    // The second call replaces the first; after the update only the second cover remains.
    save.showSaveGUI();
    NewSpriteObject* secondCover = save.getSaveCover();
    bottomRoot().updateTree();
    ASSERT_EQ(bottomRoot().getChildren().size(), 1u);
    EXPECT_EQ(bottomRoot().getChildren().front(), secondCover);

    // A dialog takes the indicator and its cover away; a second dialog the first.
    save.showDialog(L"first", true);
    // The second dialog replaces the first, keeping one dialog on screen and one subscription.
    save.showDialog(L"second", true);
    EXPECT_EQ(save.getSaveIndicator(), nullptr);
    EXPECT_EQ(save.getSaveCover(), nullptr);
    bottomRoot().updateTree();
    ASSERT_EQ(bottomRoot().getChildren().size(), 1u);
    EXPECT_EQ(bottomRoot().getChildren().front(), save.getDialog());
    EXPECT_EQ(QuestionDialog::ms_dialogsOnScreen, 1);
    EXPECT_EQ(save.getSenders().size(), 1u);

    // And the indicator takes the dialog away.
    save.showSaveGUI();
    EXPECT_EQ(save.getDialog(), nullptr);
    bottomRoot().updateTree();
    EXPECT_EQ(QuestionDialog::ms_dialogsOnScreen, 0);
    EXPECT_TRUE(save.getSenders().empty());
    ASSERT_EQ(bottomRoot().getChildren().size(), 1u);
    EXPECT_EQ(bottomRoot().getChildren().front(), save.getSaveCover());
}

TEST_F(SaveScreenTest, SaveScreenSpritesSayWhetherTheirResourceWasFound)
{
    ScreenSave save;
    struct Case {
        const char* name;
        bool found;
        const char* served;  // the resource the sprite shows
    } const cases[] = {
        {"ui/loading", true, "ui/loading"},
        {"ui/noSuchSprite", false, "tools/broken"},
        {"gui/coverPixel", true, "gui/coverPixel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The sprite comes back unparented; the caller owns it and deletes it below.
        NewSpriteObject* sprite = save.createSaveAnimSprite(c.name);
        ASSERT_NE(sprite, nullptr);
        // Reports whether the last requested name was found; a missing one is served tools/broken
        // instead.
        EXPECT_EQ(save.isIndicatorFound(), c.found);
        EXPECT_EQ(sprite->getResource().getLoader(), loaderOf(c.served));
        EXPECT_EQ(sprite->getParent(), nullptr);
        delete sprite;
    }
}

TEST_F(SaveScreenTest, DeletingTheScreenFlagsWhatHasAParentAndDeletesTheRest)
{
    // Resource counters of the fixture's factory, compared before and after each deletion.
    sprite_test::Counters& counters = m_resources.factory().counters;
    for (bool inScene : {true, false}) {
        SCOPED_TRACE(inScene ? "in the scene" : "outside the scene");
        ScopedSlot<dslib::Screens> screens(theDSLib.m_pScreens, inScene ? &m_screens : nullptr);
        ScreenSave save;
        // The same manager is reused: flags 0x1 show one sprite, 0x3 show two, the indicator and
        // its cover.
        for (unsigned flags : {0x1u, 0x3u}) {
            SCOPED_TRACE(flags);
            save.spriteFlags = flags;
            save.setSaveType(Persistence::SAVE_TYPE_INDICATOR);
            save.showSaveGUI();
            NewSpriteObject* top = flags == 0x3 ? save.getSaveCover() : save.getSaveIndicator();
            const int released = counters.spriteDataDeleted;
            save.deleteSaveGUI();
            EXPECT_FALSE(save.showingSaveGUI());
            EXPECT_EQ(save.getSaveIndicator(), nullptr);
            EXPECT_EQ(save.getSaveCover(), nullptr);
            if (inScene) {
                EXPECT_TRUE(top->hasFlags(Object::FLAG_REMOVE | Object::FLAG_OWNED));
                // In the scene nothing is released until updateTree removes the flagged sprites.
                EXPECT_EQ(counters.spriteDataDeleted, released);
                bottomRoot().updateTree();
                EXPECT_TRUE(bottomRoot().getChildren().empty());
            }
            // Every sprite of the screen let its resource go.
            EXPECT_EQ(counters.spriteDataDeleted, released + (flags == 0x3 ? 2 : 1));
        }

        save.setSaveType(Persistence::SAVE_TYPE_DEFAULT);
        save.setDeferred(true);
        const int loads = counters.spriteLoads;
        save.showSaveGUI();
        QuestionDialog* dialog = save.getDialog();
        // The dialog has a parent only when screens exist.
        EXPECT_EQ(dialog->getParent() != nullptr, inScene);
        const sprite_test::Handle loading =
            static_cast<NewSpriteObject*>(dialog->getContent().getChildren().front())->getResource();
        EXPECT_EQ(loading.getLoader()->getLoadCount(), 1u);
        const int released = counters.spriteDataDeleted;
        save.deleteSaveGUI();
        EXPECT_FALSE(save.showingSaveGUI());
        if (inScene) {
            EXPECT_TRUE(dialog->hasFlags(Object::FLAG_REMOVE | Object::FLAG_OWNED));
            bottomRoot().updateTree();
        }
        // The loading sprite went with it, and so did the sprites of the dialog's buttons.
        EXPECT_EQ(loading.getLoader()->getLoadCount(), 0u);
        // Every sprite load since the dialog was shown is matched by a release, including the
        // buttons' art.
        EXPECT_EQ(counters.spriteDataDeleted - released, counters.spriteLoads - loads);
        EXPECT_TRUE(bottomRoot().getChildren().empty());
        EXPECT_EQ(QuestionDialog::ms_dialogsOnScreen, 0);
        // A second delete with nothing showing does nothing.
        save.deleteSaveGUI();  // nothing left to delete
    }
}

TEST_F(SaveScreenTest, WhilePausedTheScreenKeepsAnimating)
{
    // With this frame time each pauseUpdate steps a playing sprite one frame, as the checks below
    // show.
    sprite_test::FrameTimeScope frameTime(1);
    ScreenSave save;
    // Called with nothing showing, it has nothing to step.
    save.pauseUpdate();  // nothing shows: nothing happens

    save.spriteFlags = 0x3;
    save.setSaveType(Persistence::SAVE_TYPE_INDICATOR);
    save.showSaveGUI();
    NewSpriteObject* indicator = save.getSaveIndicator();
    EXPECT_EQ(indicator->getFrame(), 0u);
    save.pauseUpdate();
    save.pauseUpdate();
    EXPECT_EQ(indicator->getFrame(), 2u);

    // The dialog's loading sprite is driven through the dialog's tree.
    save.setSaveType(Persistence::SAVE_TYPE_DEFAULT);
    save.setDeferred(true);
    // The dialog replaces the indicator; its loading sprite starts at frame 0, pauseUpdate takes
    // it to 1 and forceUpdateSaveGUI to 2.
    save.showSaveGUI();
    auto* loading = static_cast<NewSpriteObject*>(save.getDialog()->getContent().getChildren().front());
    save.pauseUpdate();
    EXPECT_EQ(loading->getFrame(), 1u);
    save.forceUpdateSaveGUI();
    EXPECT_EQ(loading->getFrame(), 2u);

    save.deleteSaveGUI();
    // The sprite is only flagged, since no update ran, and pauseUpdate no longer steps it: it
    // stays at frame 2.
    save.pauseUpdate();
    EXPECT_EQ(loading->getFrame(), 2u);
}

TEST_F(SaveScreenTest, TheManagerLeavesNothingBehind)
{
    // The hidden small-font text object.
    {
        ScreenSave save;
        dslib::FontObject* text = save.getTextObject();
        ASSERT_NE(text, nullptr);
        // No font is served here: the object holds no overlay and has nothing to draw.
        EXPECT_EQ(text->getOverlay(), nullptr);
        EXPECT_TRUE(text->instanceOf(3));
        EXPECT_FALSE(text->hasFlags(Object::FLAG_VISIBLE));
        // Placed in the scene by someone, it is left to its parent.
        topRoot().add(text);
    }
    ASSERT_EQ(topRoot().getChildren().size(), 1u);
    EXPECT_TRUE(topRoot().getChildren().front()->hasFlags(Object::FLAG_REMOVE | Object::FLAG_OWNED));
    topRoot().updateTree();
    EXPECT_TRUE(topRoot().getChildren().empty());

    // Ending with a screen up: the OK dialog in the scene, the indicator outside it.
    auto* save = new ScreenSave;
    save->showDialog(L"Card removed", true);
    QuestionDialog* dialog = save->getDialog();
    delete save;
    EXPECT_TRUE(dialog->hasFlags(Object::FLAG_REMOVE | Object::FLAG_OWNED));
    // The dialog no longer knows the manager: an answer now reaches nobody.
    pressOk(*dialog, bottomRoot());
    // The button goes down, but the answer reaches no manager.
    EXPECT_EQ(dialog->getButton(QuestionDialog::BUTTON_OK)->getState(), dslib::ButtonState::DOWN);
    bottomRoot().updateTree();
    EXPECT_TRUE(bottomRoot().getChildren().empty());
    EXPECT_EQ(QuestionDialog::ms_dialogsOnScreen, 0);

    // Without screens the cover gets no parent, so the manager's end deletes it directly instead
    // of flagging it.
    ScopedSlot<dslib::Screens> noScreens(theDSLib.m_pScreens, nullptr);
    ScreenSave outside;
    outside.spriteFlags = 0x3;
    outside.setSaveType(Persistence::SAVE_TYPE_INDICATOR);
    outside.showSaveGUI();
    EXPECT_EQ(outside.getSaveCover()->getParent(), nullptr);
}

}  // namespace
}  // namespace savetest
