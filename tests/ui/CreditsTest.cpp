// The credits roll: the items built from string ids (titles, lines, blanks and the room below them),
// the text objects made for them, and the view that scrolls them through the screens, releases them
// and says when to leave.
#include "dslib/gfx/Camera3D.h"
#include "dslib/gfx/Screen.h"
#include "dslib/gfx/ScreenSize.h"
#include "dslib/gfx/Screens.h"
#include "dslib/sound/Sound.h"
#include "dslib/text/FontOverlay.h"
#include "dslib/ui/Credits.h"
#include "gfx/GfxTestSupport.h"
#include "LabelTestSupport.h"
#include "UiTestSupport.h"
#include "standin/Clock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using dslib::CreditsData;
using dslib::CreditsDataBuilder;
using dslib::CreditsItem;
using dslib::CreditsView;
using dslib::FontObject;
using dslib::Object;
using namespace ui_test;

// Registered with the metric font's bytes in the constructor. Titles and lines then share metrics
// but load from different resources.
constexpr char const* kTitleFont = "/fonts/credtitle.fnt";

class CreditsTest : public ::testing::Test {
protected:
    CreditsTest()
    {
        // In the tables the two characters backslash and n stand for a line break; the built items
        // contain real newlines. "credits" holds a second SOLO for the table-choice case.
        m_scope.addTable("gamestrings", {LabelScope::language("english",
                                                              "STAFF_HEADER Staff\n"
                                                              "NAMES Ann\\nBob\n"
                                                              "END Cy\\n\\nDee\\n\n"
                                                              "ART_H Art\n"
                                                              "MUSIC_H Music\n"
                                                              "SOLO Solo\n")});
        m_scope.addTable("credits", {LabelScope::language("english", "SOLO Other table\n")});
        m_scope.addFont(kTitleFont, text_test::fontBytes(text_test::metricFont()));
        CreditsView::ms_scrollAccumulator = 0;
    }
    // The scroll accumulator, the scroll speed and the virtual clock are global. They are reset so
    // no test sees another's values. 2560 at 4096 per pixel is the 0.625 pixels a frame the roll
    // test counts on.
    ~CreditsTest() override
    {
        CreditsView::ms_scrollAccumulator = 0;
        CreditsView::setCreditsScrollSpeed(2560);
        standin::Clock::useReal();
    }

    // Title spacing 6, section gap 10.
    CreditsDataBuilder builder() { return CreditsDataBuilder(kTitleFont, 0x001F, kMetricFont, 0x03E0, 6, 10, 2, 1); }
    Object& bottomRoot() { return *m_screens.m_bottomScreen; }
    // Positions are fixed point with 12 fractional bits. The shift gives the top in whole pixels.
    static int top(const CreditsItem& item) { return item.textObject->getPosition().y >> 12; }

    LabelScope m_scope;
    sprite_test::FrameTimeScope m_time{1};
    dslib::Screens m_screens;
    // Installs m_screens as the library's screens for the fixture's life.
    gfx_test::ScopedSlot<dslib::Screens> m_slot{theDSLib.m_pScreens, &m_screens};
};

// Item is a comparable copy of an item's kind, spacing and text, used so a whole item list can be
// compared in one EXPECT_EQ.
struct Item {
    bool title;
    int spacing;
    std::wstring text;

    bool operator==(const Item& o) const { return title == o.title && spacing == o.spacing && text == o.text; }
};

std::ostream& operator<<(std::ostream& out, const Item& item)
{
    // Each wide character is narrowed one by one, which is enough for the ASCII test texts in
    // failure messages.
    return out << (item.title ? "title " : "") << std::string(item.text.begin(), item.text.end()) << " +"
               << item.spacing;
}

std::vector<Item> itemsOf(const CreditsData& data)
{
    std::vector<Item> items;
    for (int i = 0; i < data.getItemCount(); ++i) {
        const CreditsItem& item = *data.getItem(i);
        items.push_back(Item{item.title, item.spacing, item.text});
    }
    return items;
}

TEST_F(CreditsTest, TheBuilderMakesTitlesLinesAndBlanks)
{
    // Each row gives the ids read, the end id, the table name (null for the default table) and the
    // items expected.
    struct Case {
        const char* what;
        std::vector<const char*> ids;  // without the closing null
        const char* endId;
        const char* table;
        std::vector<Item> items;
    } const cases[] = {
        {"a section",
         {"STAFF_HEADER", "NAMES", "END"},
         "END",
         nullptr,
         {{true, 6, L"Staff"},
          {false, 0, L"Ann"},
          {false, 10, L"Bob"},
          {false, 0, L"Cy"},
          {false, 6, L"\n"},
          {false, 10, L"Dee\n"}}},
        {"a title before a title", {"ART_H", "MUSIC_H", "SOLO"}, "SOLO", nullptr,
         {{true, 26, L"Art"}, {true, 6, L"Music"}, {false, 10, L"Solo"}}},
        {"the end id is the last read", {"ART_H", "MUSIC_H"}, "ART_H", nullptr, {{true, 6, L"Art"}}},
        {"a list without its end id", {"SOLO", "NAMES"}, "ELSEWHERE", nullptr,
         {{false, 10, L"Solo"}, {false, 0, L"Ann"}, {false, 10, L"Bob"}}},
        {"a missing text", {"NOPE"}, "NOPE", nullptr, {{false, 10, L"Missing:NOPE"}}},
        {"another table", {"SOLO"}, "SOLO", "credits", {{false, 10, L"Other table"}}},
    };
    // In the first row the newlines split each string into one item per line. The last piece of a
    // string gets the section gap of 10, the others 0. A blank line stays "\n", and a trailing
    // newline stays with "Dee".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<const char*> ids = c.ids;
        // create reads ids until this null.
        ids.push_back(nullptr);
        CreditsDataBuilder make = builder();
        CreditsData* data = make.create(ids.data(), c.endId, c.table);
        EXPECT_EQ(itemsOf(*data), c.items);
        EXPECT_EQ(data->getTitleFont(), kTitleFont);
        // Indices past either end give null.
        EXPECT_EQ(data->getItem(data->getItemCount()), nullptr);
        EXPECT_EQ(data->getItem(-1), nullptr);
        delete data;
    }

    struct Id {
        const char* id;
        bool title;
    } const titles[] = {{"STAFF_HEADER", true}, {"ABCD_H", true}, {"_H", true},      {"AB_Hx", false},
                        {"X_HEADERS", false},   {"H", false},     {"HEADER", false}, {"", false}};
    for (const Id& t : titles) {
        EXPECT_EQ(CreditsDataBuilder::isTitleStringID(t.id), t.title) << t.id;
    }
}

TEST_F(CreditsTest, EachItemGetsAWrappedCentredTextInItsKindsLook)
{
    // The last two arguments are the kerning for titles (2) and for lines (1), as the table below
    // checks.
    CreditsData data(kTitleFont, 0x001F, kMetricFont, 0x03E0, 2, 1);
    data.addItem(new CreditsItem(true, 0, L"Title"));
    data.addItem(new CreditsItem(false, 0, L"Name"));
    struct Case {
        int item;
        const char* font;
        unsigned short colour;
        unsigned kerning;
        const wchar_t* text;
    } const cases[] = {{0, kTitleFont, 0x001F, 2, L"Title"}, {1, kMetricFont, 0x03E0, 1, L"Name"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        CreditsItem* item = data.getItem(c.item);
        data.createFontObjectForItem(item);
        FontObject* text = item->textObject;
        ASSERT_NE(text, nullptr);
        ASSERT_NE(text->getOverlay(), nullptr);
        const dslib::FontOverlay& overlay = *text->getOverlay();
        // Loaders are compared because both fonts have the same bytes.
        EXPECT_EQ(overlay.getFontResource().getLoader(), m_scope.font(c.font).getLoader());
        EXPECT_EQ(text->getColor(), c.colour);
        EXPECT_EQ(overlay.getKerning(), c.kerning);
        EXPECT_EQ(overlay.getText(), c.text);
        EXPECT_EQ(overlay.m_flags & 0x31, 0x11) << "wrapped and centred";
    }

    // The column is the display's width less 15 on one display, 241 pixels otherwise.
    const int width = dslib::LCD_WIDTH;
    // The display width is changed globally and restored below. 320 - 15 = 305.
    dslib::LCD_WIDTH = 320;
    CreditsItem* item = data.getItem(0);
    FontObject* previous = item->textObject;
    // Watches the previous text object, to see whether creating a new one deletes it.
    Object::Watch watch(previous);
    data.createFontObjectForItem(item);
    EXPECT_TRUE(watch.gone()) << "the previous text object goes";
    EXPECT_EQ(item->textObject->getOverlay()->m_areaWidth, 305);
    m_screens.m_config = dslib::Screens::CONFIG_0;
    data.createFontObjectForItem(item);
    EXPECT_EQ(item->textObject->getOverlay()->m_areaWidth, 241);
    m_screens.m_config = dslib::Screens::CONFIG_SINGLE;
    dslib::LCD_WIDTH = width;
    // A null item is passed last, and nothing is checked after it.
    data.createFontObjectForItem(nullptr);
}

TEST_F(CreditsTest, TheRollScrollsUpReleasesWhatLeftAndEnds)
{
    // A virtual clock starting at 100 seconds. shouldLeaveCredits is timed against it below.
    standin::Clock::useVirtual(timespec{100, 0}, 1700000000u);
    // Kerning 0 for both kinds. The test never deletes this data, so it relies on the view keeping
    // it.
    auto* data = new CreditsData(kTitleFont, 0x001F, kMetricFont, 0x03E0, 0, 0);
    // One-line texts, 10 pixels high; the third line starts right behind the second.
    data->addItem(new CreditsItem(true, 4, L"A"));
    // Spacing -10 cancels B's 10-pixel height. C therefore needs no extra scroll after B has
    // started.
    data->addItem(new CreditsItem(false, -10, L"B"));
    data->addItem(new CreditsItem(false, 0, L"C"));
    CreditsView view(data, dslib::Sound::kNone, CreditsView::CreditsFontSettings{7, 0x7FFF},
                     CreditsView::SCREEN_SETUP_BOTTOM, CreditsView::MUSIC_SETUP_SONG);
    // The roll's bottom edge: each new line is placed with its top at y 100.
    view.setMaxYPos(100);
    EXPECT_FALSE(view.shouldLeaveCredits());

    // The first update starts the first line at once, at the bottom of the roll.
    view.update();
    CreditsItem& a = *data->getItem(0);
    CreditsItem& b = *data->getItem(1);
    CreditsItem& c = *data->getItem(2);
    ASSERT_NE(a.textObject, nullptr);
    EXPECT_EQ(a.textObject->getParent(), &bottomRoot());
    EXPECT_EQ(a.textObject->getPosition().x, px(10));
    EXPECT_EQ(top(a), 100);
    EXPECT_EQ(a.textObject->getPriority(), 7);
    EXPECT_EQ(a.textObject->getColor(), 0x001F) << "the settings' white keeps the item's colour";
    EXPECT_EQ(a.textObject->getFirstCameraIndex(), 0);
    EXPECT_EQ(b.textObject, nullptr);
    EXPECT_EQ(view.getNextItem(), 1);

    // 0.625 pixels a frame in whole pixels; each line starts once the one before has moved up by its
    // height and the room below it, at most one line a frame.
    // A new line is placed at the bottom and moves with that frame's scroll.
    int frames = 1;
    std::vector<int> starts;
    int previousTop = top(a);
    while (view.getNextItem() < 3) {
        const int next = view.getNextItem();
        view.update();
        ++frames;
        // At 0.625 pixels a frame, whole-pixel positions move by 0 or 1 each frame.
        const int moved = previousTop - top(a);
        EXPECT_TRUE(moved == 0 || moved == 1) << frames;
        previousTop = top(a);
        ASSERT_LE(view.getNextItem() - next, 1);
        if (view.getNextItem() == 2 && next == 1) {
            starts.push_back(frames);
            EXPECT_EQ(top(a), 100 - (10 + 4)) << "the first line has moved up by its height and room";
            EXPECT_EQ(top(b), 100 - moved);
        }
        if (view.getNextItem() == 3) {
            starts.push_back(frames);
            EXPECT_EQ(top(c), 100 - moved);
        }
        // Bounds the loop in case the roll stops advancing.
        ASSERT_LT(frames, 100);
    }
    // 14 pixels take 23 frames at 0.625 a frame; the second line leaves no room, so the third
    // follows one frame later.
    EXPECT_EQ(starts, (std::vector<int>{23, 24}));

    // Lines are released once wholly above the screen, deleted by their parent's update.
    while (!view.isFinished()) {
        view.update();
        // The parent's update is what deletes the texts the view released.
        bottomRoot().updateTree();
        for (CreditsItem* item : {&a, &b, &c}) {
            if (item->textObject != nullptr) {
                // A text still present must not be wholly above the screen: its bottom, top + 10,
                // is at or below y 0.
                EXPECT_GE(top(*item) + 10, 0);
            }
        }
        ASSERT_LT(++frames, 400);
    }
    EXPECT_EQ(a.textObject, nullptr);
    EXPECT_EQ(c.textObject, nullptr);
    EXPECT_TRUE(bottomRoot().getChildren().empty());

    // Two seconds after the roll was first seen over.
    EXPECT_FALSE(view.shouldLeaveCredits());
    // 1.99 seconds after the first call above, it is still too early; 0.02 seconds more makes 2.01
    // seconds.
    standin::Clock::advance(1990000000ull);
    EXPECT_FALSE(view.shouldLeaveCredits());
    standin::Clock::advance(20000000ull);
    EXPECT_TRUE(view.shouldLeaveCredits());
}

TEST_F(CreditsTest, TheScreenSetupChoosesCamerasAndRoots)
{
    dslib::Sound sound;
    gfx_test::ScopedSlot<dslib::Sound> soundSlot(theDSLib.m_pSound, &sound);
    auto makeData = [] {
        auto* data = new CreditsData(kTitleFont, 0x001F, kMetricFont, 0x03E0, 0, 0);
        data->addItem(new CreditsItem(false, 0, L"X"));
        return data;
    };

    // Both screens: two flat cameras of its own, the bottom one looking a top screen further down.
    const size_t cameras = m_screens.m_cameras.size();
    {
        CreditsView view(makeData(), 12, CreditsView::CreditsFontSettings{1, 0x001F}, CreditsView::SCREEN_SETUP_BOTH,
                         CreditsView::MUSIC_SETUP_SONG);
        ASSERT_EQ(m_screens.m_cameras.size(), cameras + 2);
        // MUSIC_SETUP_SONG plays 12 as the song. The later MUSIC_SETUP_SOUND view leaves the song
        // at 12.
        EXPECT_EQ(sound.getSong(), 12u) << "the music as the song";
        dslib::Camera3D* top = m_screens.getCamera(view.getTopCameraIndex());
        dslib::Camera3D* bottom = m_screens.getCamera(view.getBottomCameraIndex());
        EXPECT_NE(top, bottom);
        EXPECT_EQ(m_screens.m_cameras[view.getTopCameraIndex()].name, "");
        EXPECT_EQ(top->getMode(), dslib::Camera3D::MODE_ORTHO);
        // Orthographic, with the eye at height 0 and 4096 (one unit) along z. The view box is one
        // top screen wide in fixed point.
        EXPECT_EQ(top->getEye().y, 0);
        EXPECT_EQ(top->getEye().z, 4096);
        EXPECT_EQ(top->getViewBox().maxX, dslib::TOP_LCD_WIDTH << 12);
        EXPECT_EQ(top->getScaleW(), 1024 << 12);
        // The bottom camera's eye and look-at are shifted down by one top-screen height.
        EXPECT_EQ(bottom->getEye().y, dslib::TOP_LCD_HEIGHT << 12);
        EXPECT_EQ(bottom->getLookAt().y, dslib::TOP_LCD_HEIGHT << 12);
        EXPECT_EQ(bottom->getViewBox().maxY, dslib::BOTTOM_LCD_HEIGHT << 12);
        view.update();
        FontObject* text = view.getData()->getItem(0)->textObject;
        EXPECT_EQ(text->getParent(), m_screens.m_thirdScreen);
        // The item is a line, whose own colour is 0x03E0. The settings' 0x001F, which is not
        // 0x7FFF, replaces it.
        EXPECT_EQ(text->getColor(), 0x001F) << "the settings' colour";
    }
    // The view took its lines with it; the parent deletes them at its update.
    m_screens.m_thirdScreen->updateTree();
    EXPECT_TRUE(m_screens.m_thirdScreen->getChildren().empty());

    // The top screen, and a parent of the caller's choice.
    {
        CreditsView view(makeData(), 13, CreditsView::CreditsFontSettings{1, 0x7FFF}, CreditsView::SCREEN_SETUP_TOP,
                         CreditsView::MUSIC_SETUP_SOUND);
        EXPECT_EQ(m_screens.m_cameras.size(), cameras + 2);
        EXPECT_EQ(sound.getSong(), 12u) << "the music as a sound";
        view.update();
        EXPECT_EQ(view.getData()->getItem(0)->textObject->getParent(), m_screens.m_topScreen);
        Object parent;
        // elsewhere is declared after parent, so it is destroyed while parent still exists.
        CreditsView elsewhere(makeData(), 13, CreditsView::CreditsFontSettings{1, 0x7FFF},
                              CreditsView::SCREEN_SETUP_TOP, CreditsView::MUSIC_SETUP_SOUND);
        // Set before the first update, so the first text is created under parent.
        elsewhere.setFontParent(&parent);
        elsewhere.update();
        EXPECT_EQ(elsewhere.getData()->getItem(0)->textObject->getParent(), &parent);
    }
    // Both top-screen views have gone. The top screen's update deletes the texts they left there.
    m_screens.m_topScreen->updateTree();
    EXPECT_TRUE(m_screens.m_topScreen->getChildren().empty());
}

}  // namespace
