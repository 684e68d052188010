// A scrolling credits roll. The builder turns a list of string ids into credits data (section titles
// and name lines, each with the room left below it); the view scrolls them upwards through the
// screens, giving each line a text object as it comes into view and releasing it once it has left,
// and says when the roll is over.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dslib/text/FontObject.h"

namespace dslib {

class Object;

struct CreditsItem {
    CreditsItem(bool isTitle, int spacing, std::wstring const& text);
    ~CreditsItem();
    CreditsItem(CreditsItem const&) = delete;
    CreditsItem& operator=(CreditsItem const&) = delete;

    // The text object goes with its parent, or at once without one.
    void releaseTextObject();

    bool title;
    int32_t spacing;                    // pixels left free below the item
    FontObject* textObject = nullptr;  // owned; only while the item is on screen
    std::wstring text;
};

class CreditsData {
public:
    CreditsData(std::string const& titleFont, unsigned short titleColor, std::string const& nameFont,
                unsigned short nameColor, unsigned titleKerning, unsigned nameKerning);
    virtual ~CreditsData();
    CreditsData(CreditsData const&) = delete;
    CreditsData& operator=(CreditsData const&) = delete;

    int getItemCount() const { return static_cast<int>(m_items.size()); }
    // Null outside the list.
    CreditsItem* getItem(int index) const;
    // The data owns it from now on.
    void addItem(CreditsItem* item);
    // A new text object for the item, in its kind's font, colour and kerning, wrapped and centred in
    // a column nearly as wide as the screen.
    void createFontObjectForItem(CreditsItem* item);
    // Moves every text object up by scroll (20.12) and releases those whose box lies wholly above
    // top or below bottom (pixels); the number of items that keep one.
    int updateActiveCredits(int top, int bottom, int scroll);

    std::string const& getTitleFont() const { return m_titleFont; }
    std::string const& getNameFont() const { return m_nameFont; }

private:
    std::string m_titleFont;
    std::string m_nameFont;
    uint16_t m_titleColor;
    uint16_t m_nameColor;
    uint32_t m_titleKerning;
    uint32_t m_nameKerning;
    std::vector<CreditsItem*> m_items;
};

class CreditsDataBuilder {
public:
    CreditsDataBuilder(std::string const& titleFont, unsigned short titleColor, std::string const& nameFont,
                       unsigned short nameColor, int titleSpacing, int sectionGap, unsigned titleKerning,
                       unsigned nameKerning);
    virtual ~CreditsDataBuilder();

    // The items of ids[0], ids[1], ... up to and including the end id, texts from the table
    // ("GameStrings" when null). A null entry ends the list early: a list without its end id is not
    // read past its end.
    CreditsData* create(char const* const* ids, std::string const& endId, char const* table = nullptr);

    virtual CreditsData* createDataObject();
    virtual void createCreditsItem(CreditsData* data, std::string const& id, bool isTitle, bool nextIsTitle,
                                   std::string const& endId);
    virtual std::wstring retrieveStringFromId(std::string const& id);

    // Ids ending in "_HEADER" or "_H" name section titles.
    static bool isTitleStringID(std::string const& id);

private:
    std::string m_titleFont;
    uint16_t m_titleColor;
    std::string m_nameFont;
    uint16_t m_nameColor;
    int32_t m_titleSpacing;
    int32_t m_sectionGap;
    uint32_t m_titleKerning;
    uint32_t m_nameKerning;
    std::string m_table;
    std::string m_previousId;
};

class CreditsView {
public:
    struct CreditsFontSettings {
        int priority;
        unsigned short color;  // 0x7FFF keeps each item's own colour
    };
    // Where the lines scroll: 0 down both screens (two cameras of its own; lines in the third root),
    // 1 the bottom screen, 2 the top screen.
    enum ScreenSetup : uint32_t { SCREEN_SETUP_BOTH = 0, SCREEN_SETUP_BOTTOM = 1, SCREEN_SETUP_TOP = 2 };
    // 1 plays the music as a sound, started again whenever it stops; anything else as the song.
    enum MusicSetup : uint32_t { MUSIC_SETUP_SONG = 0, MUSIC_SETUP_SOUND = 1 };

    // Takes the data.
    CreditsView(CreditsData* data, unsigned musicId, CreditsFontSettings settings, ScreenSetup screens,
                MusicSetup music);
    virtual ~CreditsView();
    CreditsView(CreditsView const&) = delete;
    CreditsView& operator=(CreditsView const&) = delete;

    // True once the roll has finished and ms_endTimer has passed since this was first asked after.
    virtual bool shouldLeaveCredits();
    // One frame: scrolls, starts at most one new line, releases lines that left.
    virtual void update();
    virtual void addItemToScreens(CreditsItem* item);

    static void setCreditsScrollSpeed(int speed) { ms_scrollSpeed = speed; }
    void setMaxYPos(unsigned y) { m_maxYPos = y; }
    // New text objects go under this object instead of a screen root.
    void setFontParent(Object* parent) { m_pFontParent = parent; }

    CreditsData* getData() const { return m_pData; }
    bool isFinished() const { return m_finished; }
    int getNextItem() const { return m_nextItem; }
    int getGap() const { return m_gap; }
    unsigned getMaxYPos() const { return m_maxYPos; }
    uint32_t getTopCameraIndex() const { return m_topCamera; }
    uint32_t getBottomCameraIndex() const { return m_bottomCamera; }

    static int ms_scrollSpeed;  // 20.12 pixels per frame
    static int ms_endTimer;     // 20.12 seconds
    static unsigned ms_musicVolume;
    // Scroll not yet applied (the fraction of a pixel carried to the next frame), shared by every view.
    static int ms_scrollAccumulator;

private:
    int32_t m_gap = 0;  // 20.12 pixels to scroll before the next line starts
    CreditsData* m_pData;
    CreditsFontSettings m_settings;
    uint64_t m_endTime = 0;
    bool m_finished = false;
    int m_nextItem = 0;
    uint32_t m_topCamera = 0;
    uint32_t m_bottomCamera = 0;
    unsigned m_maxYPos;
    Object* m_pFontParent = nullptr;
    ScreenSetup m_screenSetup;
    MusicSetup m_musicSetup;
    unsigned m_musicId;
};

}  // namespace dslib
