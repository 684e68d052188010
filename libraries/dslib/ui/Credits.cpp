/*
 * Builds and plays a scrolling credits roll. CreditsDataBuilder turns a null-terminated list of
 * string ids into CreditsItems, marking titles by id suffix and splitting names by line.
 * CreditsData owns those items and creates and releases their FontObjects. CreditsView spawns the
 * next item whenever the scrolled gap runs out, moves every live text up by the whole-pixel
 * scroll, and releases texts that leave the band. Positions are in 20.12 fixed point, where 4096
 * is one pixel. Once every item has been spawned and none is live, shouldLeaveCredits waits
 * ms_endTimer before returning true.
 */
#include "dslib/ui/Credits.h"

#include "dslib/core/GlobalTable.h"
#include "dslib/gfx/Camera3D.h"
#include "dslib/gfx/Screen.h"
#include "dslib/gfx/ScreenSize.h"
#include "dslib/gfx/Screens.h"
#include "dslib/resource/Strings.h"
#include "dslib/scene/RootObject.h"
#include "dslib/sound/Sound.h"
#include "dslib/text/FontOverlay.h"
#include "sdk/os.h"

namespace dslib {

int CreditsView::ms_scrollSpeed = 2560;
int CreditsView::ms_endTimer = 8192;
unsigned CreditsView::ms_musicVolume = 32;
// Carries the sub-pixel scroll remainder from one update to the next. It is shared by every view.
int CreditsView::ms_scrollAccumulator = 0;

namespace {

int const kOne = 4096;
// From the two screens' heights (192 each) as they stand at static initialisation, plus 32 pixels.
unsigned const kDefaultMaxYPos = 192 + 192 + 32;

// px floors a fixed-point value to whole pixels. fx shifts through unsigned, so a negative pixel
// count wraps instead of overflowing. For example, fx(10) is 40960.
int px(int v) { return v >> 12; }
int fx(int pixels) { return static_cast<int>(static_cast<uint32_t>(pixels) << 12); }

}  // namespace

CreditsItem::CreditsItem(bool isTitle, int spacingBelow, std::wstring const& itemText)
    : title(isTitle), spacing(spacingBelow), text(itemText) {}

CreditsItem::~CreditsItem() { releaseTextObject(); }

void CreditsItem::releaseTextObject() {
    // Clearing the pointer makes the update loops skip this item afterwards.
    Object::letGo(textObject);
    textObject = nullptr;
}

CreditsData::CreditsData(std::string const& titleFont, unsigned short titleColor, std::string const& nameFont,
                         unsigned short nameColor, unsigned titleKerning, unsigned nameKerning)
    : m_titleFont(titleFont),
      m_nameFont(nameFont),
      m_titleColor(titleColor),
      m_nameColor(nameColor),
      m_titleKerning(titleKerning),
      m_nameKerning(nameKerning) {}

CreditsData::~CreditsData() {
    // The items belong to the data and are deleted with it.
    for (CreditsItem* item : m_items) {
        delete item;
    }
}

CreditsItem* CreditsData::getItem(int index) const {
    // Any out-of-range index gives null, including -1 on an empty list, which createCreditsItem
    // relies on.
    return index >= 0 && index < getItemCount() ? m_items[static_cast<size_t>(index)] : nullptr;
}

void CreditsData::addItem(CreditsItem* item) {
    if (item != nullptr) {
        m_items.push_back(item);
    }
}

void CreditsData::createFontObjectForItem(CreditsItem* item) {
    if (item == nullptr) {
        return;
    }
    auto* text = new FontObject(item->title ? m_titleFont.c_str() : m_nameFont.c_str());
    text->setColor(item->title ? m_titleColor : m_nameColor);
    // Any earlier text object of the item is released before the new one is attached.
    item->releaseTextObject();
    item->textObject = text;
    if (FontOverlay* overlay = text->getOverlay()) {
        overlay->setKerning(item->title ? m_titleKerning : m_nameKerning);
        overlay->setText(item->text.c_str());
        overlay->setTextOffset(0);
        // Replaces the horizontal alignment bits with centring, and sets wrap and stale.
        overlay->m_flags = static_cast<uint8_t>((overlay->m_flags & ~FontOverlay::FLAG_HALIGN_MASK) |
                                                FontOverlay::FLAG_WRAP | FontOverlay::FLAG_HALIGN_CENTER |
                                                FontOverlay::FLAG_STALE);
        bool const single = theDSLib.m_pScreens != nullptr && theDSLib.m_pScreens->m_config == Screens::CONFIG_SINGLE;
        // The wrap width depends on whether the screens are in the single configuration.
        overlay->m_areaWidth = single ? LCD_WIDTH - 15 : 241;
    }
}

int CreditsData::updateActiveCredits(int top, int bottom, int scroll) {
    // The first pass moves each live text up by scroll, using unsigned subtraction so the value
    // wraps.
    for (CreditsItem* item : m_items) {
        if (FontObject* text = item->textObject) {
            basic_sVector<int> const& at = text->getPosition();
            text->setPosition(basic_sVector<int>(
                at.x, static_cast<int>(static_cast<uint32_t>(at.y) - static_cast<uint32_t>(scroll)), at.z));
        }
    }
    int active = 0;
    for (CreditsItem* item : m_items) {
        if (item->textObject == nullptr) {
            continue;
        }
        basic_sBox<int> const box = item->textObject->getAbsBoundingBox();
        // Releases texts whose absolute box lies wholly above top or below bottom, in pixels. For
        // example, with top 0, a box whose maxY is -1 pixel is released. Returns how many stay
        // live.
        if (px(box.maxY) < top || px(box.minY) > bottom) {
            item->releaseTextObject();
        } else {
            ++active;
        }
    }
    return active;
}

CreditsDataBuilder::CreditsDataBuilder(std::string const& titleFont, unsigned short titleColor,
                                       std::string const& nameFont, unsigned short nameColor, int titleSpacing,
                                       int sectionGap, unsigned titleKerning, unsigned nameKerning)
    : m_titleFont(titleFont),
      m_titleColor(titleColor),
      m_nameFont(nameFont),
      m_nameColor(nameColor),
      m_titleSpacing(titleSpacing),
      m_sectionGap(sectionGap),
      m_titleKerning(titleKerning),
      m_nameKerning(nameKerning) {}

CreditsDataBuilder::~CreditsDataBuilder() = default;

bool CreditsDataBuilder::isTitleStringID(std::string const& id) {
    auto endsWith = [&id](std::string const& tail) {
        return id.size() >= tail.size() && id.compare(id.size() - tail.size(), tail.size(), tail) == 0;
    };
    // For example, "CAST_HEADER" and "CAST_H" count as titles, and "CAST_HEAD" does not.
    return endsWith("_HEADER") || endsWith("_H");
}

CreditsData* CreditsDataBuilder::create(char const* const* ids, std::string const& endId, char const* table) {
    m_table = table != nullptr ? table : "GameStrings";
    CreditsData* data = createDataObject();
    if (ids == nullptr) {
        return data;
    }
    // Reads until the null entry, or stops just after endId. The next id is empty at the end, so
    // it never counts as a title.
    for (size_t i = 0; ids[i] != nullptr; ++i) {
        std::string const id = ids[i];
        bool const last = id == endId;
        std::string const next = !last && ids[i + 1] != nullptr ? ids[i + 1] : "";
        createCreditsItem(data, id, isTitleStringID(id), isTitleStringID(next), endId);
        m_previousId = id;
        if (last) {
            break;
        }
    }
    return data;
}

CreditsData* CreditsDataBuilder::createDataObject() {
    return new CreditsData(m_titleFont, m_titleColor, m_nameFont, m_nameColor, m_titleKerning, m_nameKerning);
}

std::wstring CreditsDataBuilder::retrieveStringFromId(std::string const& id) {
    Strings* strings = theDSLib.m_pStrings;
    return strings != nullptr ? strings->get(id.c_str(), m_table.c_str(), -1) : std::wstring();
}

void CreditsDataBuilder::createCreditsItem(CreditsData* data, std::string const& id, bool isTitle,
                                           bool nextIsTitle, std::string const& endId) {
    if (data == nullptr) {
        return;
    }
    std::wstring const text = retrieveStringFromId(id);
    if (isTitle) {
        // A title followed directly by another title, unless it is the end, gets twice the section
        // gap. For example, title spacing 8 and section gap 16 give 40.
        int const gap = id != endId && nextIsTitle ? 2 * m_sectionGap : 0;
        data->addItem(new CreditsItem(true, m_titleSpacing + gap, text));
        return;
    }
    // Lines end at each newline but a closing one; an empty line stands for a blank of title spacing.
    size_t start = 0;
    // The scan stops before the last character. For example, "A\n\nB" gives "A", a blank item with
    // title spacing, and "B". A text ending in "\n\n" drops the final lone newline.
    for (size_t at = 0; at + 1 < text.size(); ++at) {
        if (text[at] != L'\n') {
            continue;
        }
        if (at > start) {
            data->addItem(new CreditsItem(false, 0, text.substr(start, at - start)));
        } else {
            data->addItem(new CreditsItem(false, m_titleSpacing, L"\n"));
        }
        start = at + 1;
    }
    std::wstring const rest = text.substr(start);
    if (!rest.empty() && rest != L"\n") {
        data->addItem(new CreditsItem(false, 0, rest));
    }
    // When this text added no item, the gap lands on the last item of an earlier id. With no items
    // at all, getItem(-1) returns null and nothing changes.
    if (CreditsItem* last = data->getItem(data->getItemCount() - 1)) {
        last->spacing += m_sectionGap;
    }
}

CreditsView::CreditsView(CreditsData* data, unsigned musicId, CreditsFontSettings settings, ScreenSetup screens,
                         MusicSetup music)
    : m_pData(data),
      m_settings(settings),
      m_maxYPos(kDefaultMaxYPos),
      m_screenSetup(screens),
      m_musicSetup(music),
      m_musicId(musicId) {
    Screens* manager = theDSLib.m_pScreens;
    // Only the both-screens setup adds cameras. The bottom camera sits one top-screen height
    // lower.
    if (m_screenSetup == SCREEN_SETUP_BOTH && manager != nullptr) {
        int const far = Camera3D::ms_defaultFarPlane;
        basic_uVector<int> const up(0, kOne, 0);
        m_topCamera = manager->addCamera(
            Camera3D::MODE_ORTHO, basic_uBox<int>(0, 0, kOne, fx(TOP_LCD_WIDTH), fx(TOP_LCD_HEIGHT), far), true, "");
        Camera3D* top = manager->getCamera(m_topCamera);
        top->positionCamera(basic_uVector<int>(0, 0, kOne), basic_uVector<int>(0, 0, 0), up);
        top->setScaleW(1024 * kOne);
        // The bottom screen looks one top screen further down: the two show one column.
        m_bottomCamera = manager->addCamera(
            Camera3D::MODE_ORTHO, basic_uBox<int>(0, 0, kOne, fx(BOTTOM_LCD_WIDTH), fx(BOTTOM_LCD_HEIGHT), far),
            true, "");
        Camera3D* bottom = manager->getCamera(m_bottomCamera);
        bottom->positionCamera(basic_uVector<int>(0, fx(TOP_LCD_HEIGHT), kOne),
                               basic_uVector<int>(0, fx(TOP_LCD_HEIGHT), 0), up);
        bottom->setScaleW(1024 * kOne);
    }
    if (Sound* sound = theDSLib.m_pSound) {
        // In sound mode the music is played as a sound, and update replays it whenever it stops.
        // Otherwise it is set once as the song.
        if (m_musicSetup == MUSIC_SETUP_SOUND) {
            sound->playSound(m_musicId, ms_musicVolume, 128, 0, 0);
        } else {
            sound->setSong(m_musicId, static_cast<int>(ms_musicVolume), false);
        }
    }
}

// The view owns the data and deletes it.
CreditsView::~CreditsView() { delete m_pData; }

void CreditsView::addItemToScreens(CreditsItem* item) {
    FontObject* text = item != nullptr ? item->textObject : nullptr;
    if (text == nullptr) {
        return;
    }
    // Each text starts 10 pixels in, at the bottom of the band (m_maxYPos), and scrolls in from
    // below. A settings colour of 0x7FFF keeps the colour set by CreditsData.
    text->setPosition(basic_sVector<int>(fx(10), fx(static_cast<int>(m_maxYPos)), 0));
    text->setPriority(m_settings.priority);
    if (m_settings.color != 0x7FFF) {
        text->setColor(m_settings.color);
    }
    text->setCameraIndices(0, 0);
    Object* parent = m_pFontParent;
    if (parent == nullptr && theDSLib.m_pScreens != nullptr) {
        Screens const& screens = *theDSLib.m_pScreens;
        parent = m_screenSetup == SCREEN_SETUP_BOTH     ? screens.m_thirdScreen
                 : m_screenSetup == SCREEN_SETUP_BOTTOM ? screens.m_bottomScreen
                                                        : screens.m_topScreen;
    }
    if (parent != nullptr) {
        parent->add(text);
    }
}

void CreditsView::update() {
    if (m_pData == nullptr) {
        return;
    }
    Sound* sound = theDSLib.m_pSound;
    if (m_musicSetup == MUSIC_SETUP_SOUND && sound != nullptr && !sound->isSndPlaying(m_musicId, 0)) {
        sound->playSound(m_musicId, ms_musicVolume, 128, 0, 0);
    }
    // Only whole-pixel multiples of 4096 are scrolled, and the rest is carried over. If
    // ms_frameTime were 1, the first update would scroll nothing and the second would scroll 4096,
    // carrying 1024.
    ms_scrollAccumulator += ms_scrollSpeed * RootObject::ms_frameTime;
    int const scroll = ms_scrollAccumulator & ~(kOne - 1);
    m_gap -= scroll;
    // At most one item is spawned per update. Its gap grows by its spacing plus its pixel height.
    // For example, spacing 8 and a 12-pixel box add fx(20), which is 81920.
    if (m_gap <= 0 && m_nextItem < m_pData->getItemCount()) {
        CreditsItem* item = m_pData->getItem(m_nextItem);
        m_pData->createFontObjectForItem(item);
        addItemToScreens(item);
        basic_sBox<int> const box = item->textObject->getAbsBoundingBox();
        m_gap += fx(item->spacing + (px(box.maxY) - px(box.minY)));
        ++m_nextItem;
    }
    // The live band runs from 0 to m_maxYPos pixels.
    int const active = m_pData->updateActiveCredits(0, static_cast<int>(m_maxYPos), scroll);
    ms_scrollAccumulator -= scroll;
    if (active == 0 && m_nextItem >= m_pData->getItemCount()) {
        m_finished = true;
    }
}

bool CreditsView::shouldLeaveCredits() {
    if (m_pData == nullptr) {
        return true;
    }
    if (!m_finished) {
        return false;
    }
    // The first call after finishing arms the timer and returns false. ms_endTimer is read as
    // fixed-point seconds: 8192 gives 8192 * 1000 / 4096 = 2000 milliseconds. A value of 0 or less
    // means no wait.
    if (m_endTime == 0) {
        uint64_t const milliseconds = ms_endTimer > 0 ? static_cast<uint64_t>(ms_endTimer) * 1000 / kOne : 0;
        m_endTime = OS_GetTick() + OS_MilliSecondsToTicks(milliseconds);
        return false;
    }
    return OS_GetTick() > m_endTime;
}

}  // namespace dslib
