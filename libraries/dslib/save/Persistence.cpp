/*
 * Maps registered memory areas onto fixed offsets of the backup, behind a header of a magic
 * number, a size-munged version and one CRC word per area, stored little-endian. loadGame reads
 * the header and then every area, checks the CRCs, clears and re-defaults failing areas and writes
 * a repair save. A wrong magic number or version goes to the mismatch handler or reformats the
 * card. saveGameNow serializes each area before the header, either flushing all inside one Backup
 * batch or queueing writers for preFrame to drain. The save screen is a text dialog or an animated
 * indicator, optionally over a cover.
 */
#include "dslib/save/Persistence.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "dslib/core/GlobalTable.h"
#include "dslib/gfx/Screen.h"
#include "dslib/gfx/ScreenSize.h"
#include "dslib/gfx/Screens.h"
#include "dslib/input/Input.h"
#include "dslib/resource/Localization.h"
#include "dslib/resource/ResourceManager.h"
#include "dslib/resource/Strings.h"
#include "dslib/save/Backup.h"
#include "dslib/save/BufferedForwardBackupStream.h"
#include "dslib/scene/NewSpriteObject.h"
#include "dslib/text/FontObject.h"
#include "dslib/ui/NewButton.h"
#include "dslib/ui/QuestionDialog.h"
#include "platform/vblank/PanicScreen.h"
#include "sdk/sdk.h"

namespace dslib {

namespace {

// Passed as an offset, asks registerMemAreaHelper to place the area itself: just after the header
// or the previous area, rounded up to the alignment.
constexpr uint32_t kAutoOffset = 0xFFFFFFFFu;
// Added to a save's start tick to give m_messageEnd.
constexpr uint64_t kMinimumSaveMessageMs = 2500;

// (LCD_WIDTH_HALF / 2 + 30, LCD_HEIGHT_HALF / 2 + 50, 0) in 20.12, from the initial half sizes 128
// and 96: fixed at start-up, before the display's real size is known.
const basic_sVector<int> kDefaultLoadingSpritePosition(basic_Vector<int>((128 / 2 + 30) << 12, (96 / 2 + 50) << 12, 0));

// Rounds up to a power of two, keeping one that already is: 1000 gives 1024, 1024 stays 1024 and 0
// gives 1. Anything above 0x80000000 is capped at 0x80000000, since the next power would need 33
// bits.
uint32_t nextPowerOfTwo(uint32_t value)
{
    if (value != 0 && (value & (value - 1)) == 0) {
        return value;
    }
    uint64_t power = 1;
    while (power <= value) {
        power <<= 1;
    }
    return power > 0x80000000u ? 0x80000000u : static_cast<uint32_t>(power);
}

// Rounds up to a multiple of alignment, e.g. 4024 with 1024 gives 4096; an alignment of 0 leaves
// the value as it is.
uint64_t alignUp(uint64_t value, uint32_t alignment)
{
    return alignment == 0 ? value : (value + alignment - 1) / alignment * alignment;
}

void showPanic(const std::wstring& text)
{
    PanicScreen::showDirect(text.c_str(), true);
}

// Looks the id up in the "savegamestrings" table; with no strings table loaded it returns
// "Missing:" followed by the id, widened byte by byte, so some text still shows.
std::wstring saveText(const char* id)
{
    if (theDSLib.m_pStrings == nullptr) {
        return L"Missing:" + std::wstring(id, id + std::char_traits<char>::length(id));
    }
    return theDSLib.m_pStrings->get(id, "savegamestrings", -1);
}

// Scales the sprite so that its frame covers width by height pixels (a one-pixel cover is scaled by
// the screen size itself).
void stretchTo(NewSpriteObject& sprite, int width, int height)
{
    const basic_sBox<int>& box = sprite.getBoundingBox();
    const int64_t frameWidth = std::max<int64_t>(1, (static_cast<int64_t>(box.maxX) - box.minX) >> 12);
    const int64_t frameHeight = std::max<int64_t>(1, (static_cast<int64_t>(box.maxY) - box.minY) >> 12);
    sprite.setScale(basic_sVector<int>(static_cast<int>((static_cast<int64_t>(width) << 12) / frameWidth),
                                       static_cast<int>((static_cast<int64_t>(height) << 12) / frameHeight), 4096));
}

}  // namespace

// Tick at which the latest save started, set by saveGameNow and shared by all instances.
uint64_t Persistence::ms_saveStartTime = 0;

// The header holds areas + 2 words: the magic number, the munged version and one CRC per area. The
// area and cleared arrays get at least one element, so a zero-area instance still owns valid
// arrays.
Persistence::Persistence(unsigned alignment, unsigned areas)
    : m_areaCount(areas), m_headerSize(4 * (areas + 2)), m_alignment(alignment)
{
    m_pHeader = new uint32_t[areas + 2]();
    m_pAreas = new MemArea[areas > 0 ? areas : 1]();
    m_pCleared = new uint8_t[areas > 0 ? areas : 1]();
    m_pTextObject = new FontObject("/fonts/smallui.fnt");
    m_pTextObject->setVisible(false);
    // Alignment is rounded to a power of two and raised to at least 1024 once the backup
    // initialises. If init fails, only m_loadError is set, which later makes loadGame panic and
    // saveGameNow write nothing.
    m_alignment = nextPowerOfTwo(m_alignment);
    if (Backup::init()) {
        Backup::setErrorCallback(&Persistence::errorCallback);
        if (m_alignment < 1024) {
            m_alignment = 1024;
        }
    } else {
        m_loadError = 1;
    }
    // The CRC table is built whether or not the backup came up.
    BufferedForwardBackupStream::initCRCArray();
}

Persistence::~Persistence()
{
    deleteSaveGUI();
    // Writers still queued for preFrame are deleted here without further updates.
    for (BufferedForwardBackupStreamWrite* writer : m_deferredWriters) {
        delete writer;
    }
    m_deferredWriters.clear();
    delete[] m_pHeader;
    delete[] m_pAreas;
    delete[] m_pCleared;
    Object::letGo(m_pTextObject);
    m_pTextObject = nullptr;
    Backup::deinit();
}

const basic_sVector<int>& Persistence::getLoadingSpritePosition() const
{
    return kDefaultLoadingSpritePosition;
}

// Takes the first slot whose size is 0, so an area registered with size 0 leaves its slot to the
// next call. Returns that index, m_areaCount when all slots are taken, or 0 when there are no
// slots.
unsigned Persistence::registerMemAreaHelper(void* data, unsigned size, unsigned offset, bool crc)
{
    if (m_areaCount == 0) {
        return 0;
    }
    unsigned index = 0;
    while (index < m_areaCount && m_pAreas[index].size != 0) {
        ++index;
    }
    if (index == m_areaCount) {
        return m_areaCount;
    }
    // E.g. two CRC areas with alignment 1024: the 16-byte header puts area 0 at 1024, and if area
    // 0 is 3000 bytes long, area 1 starts at alignUp(4024) = 4096.
    if (offset == kAutoOffset) {
        const uint64_t after = index == 0 ? m_headerSize
                                          : static_cast<uint64_t>(m_pAreas[index - 1].offset) + m_pAreas[index - 1].size;
        offset = static_cast<unsigned>(alignUp(after, m_alignment));
    }
    m_pAreas[index] = MemArea{data, size, offset, static_cast<uint8_t>(crc ? 1 : 0)};
    // An area without a CRC takes one word off the header size, so fewer header bytes are read and
    // written.
    if (!crc) {
        m_headerSize -= 4;
    }
    return index;
}

// Ignores an index out of range or an unregistered slot; otherwise zeroes the area and flags it so
// initializeDefaultsOfClearedSlots can refill it.
void Persistence::clearMemArea(unsigned index)
{
    if (index >= m_areaCount || m_pAreas[index].size == 0) {
        return;
    }
    std::memset(m_pAreas[index].data, 0, m_pAreas[index].size);
    m_pCleared[index] = 1;
}

unsigned Persistence::getMungedBackupVersion() const
{
    // An area's size is part of the version: a record of another size reads as another version.
    unsigned version = getBackupVersion();
    // Only the first two areas' sizes take part: with one area of 0x100 bytes, the version is
    // XORed with 0x20000.
    if (m_areaCount == 1) {
        version ^= m_pAreas[0].size << 9;
    } else if (m_areaCount >= 2) {
        version ^= (m_pAreas[1].size << 9) ^ (m_pAreas[0].size << 23);
    }
    return version;
}

bool Persistence::loadGame()
{
    // Without a working backup, the player sees the load error panic. formatCard then reaches
    // saveGameNow, which writes nothing while m_loadError is set, and the load still returns true.
    if (m_loadError) {
        showPanic(theDSLib.m_pLocalization != nullptr ? theDSLib.m_pLocalization->getLoadErrorText()
                                                      : std::wstring(L"Missing:LOAD_ERROR_TEXT"));
        formatCard();
        return true;
    }
    // Cleared flags are reset so that only areas failing this load are re-defaulted.
    std::memset(m_pCleared, 0, m_areaCount > 0 ? m_areaCount : 1);
    // A file longer than the memory is damage of its own, also where the memory's part of it is
    // good; it is kept whole before anything writes the save.
    const std::string tooLong = Backup::lengthFault();
    // Joins a found damage text with the length fault as "a; b", or returns whichever one is
    // non-empty.
    auto withLength = [&tooLong](std::string what) {
        return tooLong.empty() ? what : what.empty() ? tooLong : what + "; " + tooLong;
    };
    {
        std::vector<uint8_t> bytes(m_headerSize, 0);
        BufferedForwardBackupStreamRead reader(0, m_headerSize);
        reader.serialize(bytes.data(), m_headerSize);
        // Each header word is decoded from four little-endian bytes, the same order saveGameNow
        // encodes them in.
        for (uint32_t i = 0; i < m_headerSize / 4; ++i) {
            const uint8_t* p = &bytes[i * 4];
            m_pHeader[i] = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
        }
    }
    if (m_pHeader[0] == getMagicNumber() && m_pHeader[1] == getMungedBackupVersion()) {
        std::string failed;  // the indices of the areas that fail their CRC, for the report
        unsigned failures = 0;
        // Each registered area is read into memory before its CRC is checked, so a failing area
        // first holds the stored bytes and is then zeroed.
        for (unsigned i = 0; i < m_areaCount; ++i) {
            const MemArea& area = m_pAreas[i];
            if (area.size == 0) {
                continue;
            }
            BufferedForwardBackupStreamRead reader(area.offset, area.size);
            reader.serialize(area.data, area.size);
            if (area.hasCRC && reader.getCRC32() != m_pHeader[2 + i]) {
                clearMemArea(i);
                // E.g. failures in areas 0 and 2 build "0, 2" and the message "save areas 0, 2
                // fail their CRC checks".
                failed += (failures++ == 0 ? "" : ", ") + std::to_string(i);
            }
        }
        const std::string damage = withLength(failures == 0   ? std::string()
                                              : failures == 1 ? "save area " + failed + " fails its CRC check"
                                                              : "save areas " + failed + " fail their CRC checks");
        if (!damage.empty()) {
            // The file still holds what was read: kept before the repair overwrites it.
            Backup::keepDamaged(damage.c_str());
        }
        if (failures > 0) {
            initializeDefaultsOfClearedSlots();
        }
        // A save moved aside to be kept, with nothing in its place, is written again from what was read.
        if (failures > 0 || Backup::wasMovedAside()) {
            // The repair save rewrites all areas, cleared ones with their defaults, and recomputes
            // the header CRCs from them.
            saveGame(true, SAVE_TYPE_REPAIR, false);
        }
        return true;
    }
    // Here the magic number or the version differs; only a matching magic number gives the
    // mismatch handler a chance.
    const bool magicMatches = m_pHeader[0] == getMagicNumber();
    if (magicMatches && !tooLong.empty()) {
        // Before the handler, which may write the save; named once its answer says what failed.
        Backup::keepDamagedBytes();
    }
    if (magicMatches && loadGameVersionMismatchHandler()) {
        Backup::reportDamaged(tooLong.c_str());
        if (Backup::wasMovedAside()) {
            saveGame(true, SAVE_TYPE_REPAIR, false);
        }
        return true;
    }
    // A wrong magic number, or a version the handler does not accept, keeps the damaged save and
    // reformats the card; false tells the caller that no area was read.
    Backup::keepDamaged(withLength(magicMatches ? "its header's version is not this game's"
                                                : "its header's magic number is not this game's")
                            .c_str());
    formatCard();
    return false;
}

// The three arguments are not used: every call cancels deferral and countdown and writes at once
// through saveGameNow.
void Persistence::saveGame(bool, SaveType, bool)
{
    m_deferred = 0;
    m_countdown = 0;
    saveGameNow();
}

// Formatting and erasing write the same fresh card; only the save type (and so the screen) differs.
void Persistence::resetCard(SaveType type)
{
    // Zeroes all areas + 2 header words, CRC words included, before the magic number and version
    // are set again.
    std::memset(m_pHeader, 0, 4 * (m_areaCount + 2));
    m_pHeader[0] = getMagicNumber();
    m_pHeader[1] = getMungedBackupVersion();
    for (unsigned i = 0; i < m_areaCount; ++i) {
        clearMemArea(i);
    }
    initializeDefaultsOfClearedSlots();
    saveGame(true, type, false);
}

void Persistence::formatCard()
{
    resetCard(SAVE_TYPE_FORMAT);
}

void Persistence::eraseCard()
{
    resetCard(SAVE_TYPE_ERASE);
}

void Persistence::saveGameNow()
{
    // A failed backup init leaves nothing to write; the save screen is taken down so it does not
    // stay up.
    if (m_loadError) {
        m_deferred = 0;
        deleteSaveGUI();
        return;
    }
    ms_saveStartTime = OS_GetTick();
    m_messageEnd = ms_saveStartTime + OS_MilliSecondsToTicks(kMinimumSaveMessageMs);

    // All changed pages and the header reach the file in one replacement: a save cut off anywhere
    // leaves the previous save whole rather than new areas under an old header.
    const bool batch = !m_deferred;
    if (batch) {
        Backup::beginBatch();
    }
    // Deferred writers are handed to preFrame and must stay alive; otherwise each is flushed into
    // the open batch and freed here.
    auto finish = [this](BufferedForwardBackupStreamWrite* writer) {
        if (m_deferred) {
            m_deferredWriters.push_back(writer);
        } else {
            writer->flush();
            delete writer;
        }
    };
    // Areas come before the header, so each CRC is stored in m_pHeader before the header bytes are
    // built.
    for (unsigned i = 0; i < m_areaCount; ++i) {
        const MemArea& area = m_pAreas[i];
        if (area.size == 0) {
            continue;
        }
        auto* writer = new BufferedForwardBackupStreamWrite(area.offset, area.size);
        writer->serialize(area.data, area.size);
        if (area.hasCRC) {
            m_pHeader[2 + i] = writer->getCRC32();
        }
        finish(writer);
    }
    std::vector<uint8_t> bytes(m_headerSize, 0);
    for (uint32_t i = 0; i < m_headerSize / 4; ++i) {
        for (uint32_t b = 0; b < 4; ++b) {
            bytes[i * 4 + b] = static_cast<uint8_t>(m_pHeader[i] >> (8 * b));
        }
    }
    auto* header = new BufferedForwardBackupStreamWrite(0, m_headerSize);
    header->serialize(bytes.data(), m_headerSize);
    finish(header);
    // Only the call that began the batch commits it.
    if (batch) {
        Backup::commitBatch();
    }
    m_deferred = 0;
}

void Persistence::immediateSave()
{
    // While a save is still being drained, a further immediate save is ignored.
    if (m_saving) {
        return;
    }
    m_deferred = 0;
    saveGameNow();
}

// Runs each frame during a save. A countdown first delays the save by frames, then queued writers
// are drained. The frame after the queue empties ends the save and re-enables all input.
void Persistence::preFrame()
{
    if (!m_saving) {
        return;
    }
    if (m_countdown > 0) {
        if (--m_countdown == 0) {
            saveGameNow();
        }
        return;
    }
    if (m_deferredWriters.empty()) {
        m_saving = 0;
        if (theDSLib.m_pInput != nullptr) {
            theDSLib.m_pInput->enable(ALL_SOURCES, ALL);
        }
        return;
    }
    // At most two page writes per frame.
    for (int step = 0; step < 2 && !m_deferredWriters.empty(); ++step) {
        BufferedForwardBackupStreamWrite* writer = m_deferredWriters.front();
        // update() returning true keeps the writer at the front: on the first step it gets a
        // second update this frame, and on the second step the frame ends. A finished writer is
        // freed, and the next writer takes any remaining step.
        if (writer->update()) {
            if (step == 0) {
                continue;
            }
            return;
        }
        delete writer;
        m_deferredWriters.pop_front();
        if (m_deferredWriters.empty()) {
            return;
        }
    }
}

// While the game is paused, the save screen is updated by hand so its animation keeps moving.
void Persistence::pauseUpdate()
{
    if (showingSaveGUI()) {
        forceUpdateSaveGUI();
    }
}

// Any answer to the dialog counts: both answered flags are set and the screen is removed, without
// looking at the event.
void Persistence::receive(Event<QuestionEvent> const&)
{
    m_answered[0] = 1;
    m_answered[1] = 1;
    deleteSaveGUI();
}

void Persistence::showSaveGUI()
{
    const unsigned flags = getSaveSpriteFlags();
    // The indicator is used only when the save type asks for it and the flags allow it; otherwise
    // a text dialog is shown.
    if (m_saveType == SAVE_TYPE_INDICATOR && (flags & SAVE_SPRITE_INDICATOR) != 0) {
        showSaveIndicator(flags);
        return;
    }
    const char* id = "CARD_SAVING_TEXT";
    // Repair shares the deleting text with erase; any type other than erase, repair and format
    // shows the saving text.
    if (m_saveType == SAVE_TYPE_ERASE || m_saveType == SAVE_TYPE_REPAIR) {
        id = "CARD_DELETING_TEXT";
    } else if (m_saveType == SAVE_TYPE_FORMAT) {
        id = "CARD_FORMATTING_TEXT";
    }
    showDialog(saveText(id), false);
    // The loading animation appears only for a deferred save, drawn one priority above the dialog.
    if (m_deferred) {
        // Owned by the dialog, so it goes with it.
        NewSpriteObject* loading = createSaveAnimSprite(getLoadingSpriteLocation());
        loading->setPosition(getLoadingSpritePosition());
        loading->setPriority(m_pDialog->getPriority() + 1);
        loading->playAnim(true, false);
        loading->raiseFlags(Object::FLAG_OWNED);
        m_pDialog->add(loading);
    }
}

void Persistence::showSaveIndicator(unsigned flags)
{
    // A screen still up is taken down first rather than left behind unreachable.
    deleteSaveGUI();
    m_pSaveIndicator = createSaveAnimSprite(getSaveIndicatorSpriteLocation());
    m_pSaveIndicator->setPosition(getSaveIndicatorSpritePosition());
    m_pSaveIndicator->setPriority(kSaveScreenPriority);
    m_pSaveIndicator->playAnim(true, false);
    // The cover and the indicator go on the same screen, chosen by
    // getDisplaySaveSpriteOnBottomScreen, and the cover is stretched to that screen's size.
    const bool bottom = getDisplaySaveSpriteOnBottomScreen();
    Object* top = m_pSaveIndicator;
    if ((flags & SAVE_SPRITE_COVER) != 0) {
        m_pSaveCover = createSaveAnimSprite(getCoverSpriteLocation());
        m_pSaveCover->setPosition(basic_sVector<int>(0, 0, 0));
        m_pSaveCover->setColor(0);
        m_pSaveCover->setOpacity(2048);
        m_pSaveCover->setPriority(kSaveScreenPriority);
        stretchTo(*m_pSaveCover, bottom ? BOTTOM_LCD_WIDTH : TOP_LCD_WIDTH, bottom ? BOTTOM_LCD_HEIGHT : TOP_LCD_HEIGHT);
        m_pSaveIndicator->raiseFlags(Object::FLAG_OWNED);
        // With a cover, the indicator becomes the cover's owned child, and the cover is what gets
        // attached to the screen.
        m_pSaveCover->add(m_pSaveIndicator);
        top = m_pSaveCover;
    }
    // With no screens or no matching root, the sprites are made but not attached.
    if (Screens* screens = theDSLib.m_pScreens) {
        if (Screen* root = bottom ? screens->m_bottomScreen : screens->m_topScreen) {
            root->add(top);
        }
    }
}

void Persistence::showDialog(std::wstring const& text, bool withOk)
{
    // Any earlier dialog goes too: left behind it would stay on screen and keep counting as shown.
    deleteSaveGUI();
    m_pDialog = new QuestionDialog(kSaveDialogId, false, true, QuestionDialog::kNoSound);
    // Sizes and positions are whole pixels shifted into 20.12 fixed point.
    m_pDialog->setBoundingBox(
        basic_sBox<int>(0, 0, 0, QuestionDialog::ms_width << 12, QuestionDialog::ms_height << 12, 0));
    m_pDialog->setPosition(basic_sVector<int>(QuestionDialog::ms_posX << 12, QuestionDialog::ms_posY << 12, 0));
    m_pDialog->setPriority(kSaveScreenPriority);
    m_pDialog->setHorCentered();
    m_pDialog->setVertCentered();
    m_pDialog->getTextLabel().setText(text.c_str());
    // An OK dialog re-enables input so it can be answered, shows only the OK button and subscribes
    // this object once, so receive runs on the answer.
    if (withOk) {
        if (theDSLib.m_pInput != nullptr) {
            theDSLib.m_pInput->enable(ALL_SOURCES, ALL);
        }
        m_pDialog->setVisibleButtons(1u << QuestionDialog::BUTTON_OK);
        basic_sVector<int> okPosition;
        if (getDialogButtonOkPosition(okPosition)) {
            m_pDialog->getButton(QuestionDialog::BUTTON_OK)->setPosition(okPosition);
        }
        m_pDialog->subscribeOnce(this);
    }
    m_pDialog->setVisible(true);
}

// Tries getNonSafe first and sets m_indicatorFound only when that finds the resource; otherwise it
// falls back to get. The flag is reset on each call, so it describes the last sprite made. With no
// resource manager, the sprite gets an empty resource.
NewSpriteObject* Persistence::createSaveAnimSprite(std::string const& name)
{
    ResourceRef<ResourceData, 0> resource;
    m_indicatorFound = 0;
    if (ResourceManager* resources = theDSLib.m_pResourceManager) {
        resource = resources->getNonSafe(name);
        if (resource) {
            m_indicatorFound = 1;
        } else {
            resource = resources->get(name);
        }
    }
    return new NewSpriteObject(resource, NewSpriteObject::TYPE_BILLBOARD, true);
}

void Persistence::deleteSaveGUI()
{
    Object::letGo(m_pDialog);
    m_pDialog = nullptr;
    // The cover owns the indicator: letting the cover go takes the indicator with it, and the dimmed
    // screen does not outlive the save.
    Object::letGo(m_pSaveCover != nullptr ? m_pSaveCover : m_pSaveIndicator);
    m_pSaveCover = nullptr;
    m_pSaveIndicator = nullptr;
}

void Persistence::forceUpdateSaveGUI()
{
    if (m_pDialog != nullptr) {
        m_pDialog->update();
        m_pDialog->updateTree();
    }
    if (m_pSaveIndicator != nullptr) {
        m_pSaveIndicator->update();
        m_pSaveIndicator->updateTree();
    }
}

// The backup's code and flag are ignored: any backup error shows the card error panic, with
// placeholder text when no localization is loaded.
void Persistence::errorCallback(unsigned, bool)
{
    showPanic(theDSLib.m_pLocalization != nullptr ? theDSLib.m_pLocalization->getCardErrorText()
                                                  : std::wstring(L"Missing:CARD_ERROR_TEXT"));
}

}  // namespace dslib
