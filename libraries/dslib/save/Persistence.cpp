#include "dslib/save/Persistence.h"

#include <cstring>
#include <vector>

#include "dslib/core/GlobalTable.h"
#include "dslib/input/Input.h"
#include "dslib/resource/Localization.h"
#include "dslib/save/Backup.h"
#include "dslib/save/BufferedForwardBackupStream.h"
#include "platform/vblank/PanicScreen.h"
#include "sdk/sdk.h"

namespace dslib {

namespace {

constexpr uint32_t kAutoOffset = 0xFFFFFFFFu;
constexpr uint64_t kMinimumSaveMessageMs = 2500;

// (LCD_WIDTH_HALF / 2 + 30, LCD_HEIGHT_HALF / 2 + 50, 0) in 20.12, from the initial half sizes 128
// and 96: fixed at start-up, before the display's real size is known.
const basic_sVector<int> kDefaultLoadingSpritePosition(basic_Vector<int>((128 / 2 + 30) << 12, (96 / 2 + 50) << 12, 0));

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

uint64_t alignUp(uint64_t value, uint32_t alignment)
{
    return alignment == 0 ? value : (value + alignment - 1) / alignment * alignment;
}

void showPanic(const std::wstring& text)
{
    PanicScreen::showDirect(text.c_str(), true);
}

}  // namespace

uint64_t Persistence::ms_saveStartTime = 0;

Persistence::Persistence(unsigned alignment, unsigned areas)
    : m_areaCount(areas), m_headerSize(4 * (areas + 2)), m_alignment(alignment)
{
    m_pHeader = new uint32_t[areas + 2]();
    m_pAreas = new MemArea[areas > 0 ? areas : 1]();
    m_pCleared = new uint8_t[areas > 0 ? areas : 1]();
    m_alignment = nextPowerOfTwo(m_alignment);
    if (Backup::init()) {
        Backup::setErrorCallback(&Persistence::errorCallback);
        if (m_alignment < 1024) {
            m_alignment = 1024;
        }
    } else {
        m_loadError = 1;
    }
    BufferedForwardBackupStream::initCRCArray();
}

Persistence::~Persistence()
{
    deleteSaveGUI();
    for (BufferedForwardBackupStreamWrite* writer : m_deferredWriters) {
        delete writer;
    }
    m_deferredWriters.clear();
    delete[] m_pHeader;
    delete[] m_pAreas;
    delete[] m_pCleared;
    Backup::deinit();
}

const basic_sVector<int>& Persistence::getLoadingSpritePosition() const
{
    return kDefaultLoadingSpritePosition;
}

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
    if (offset == kAutoOffset) {
        const uint64_t after = index == 0 ? m_headerSize
                                          : static_cast<uint64_t>(m_pAreas[index - 1].offset) + m_pAreas[index - 1].size;
        offset = static_cast<unsigned>(alignUp(after, m_alignment));
    }
    m_pAreas[index] = MemArea{data, size, offset, static_cast<uint8_t>(crc ? 1 : 0)};
    if (!crc) {
        m_headerSize -= 4;
    }
    return index;
}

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
    if (m_areaCount == 1) {
        version ^= m_pAreas[0].size << 9;
    } else if (m_areaCount >= 2) {
        version ^= (m_pAreas[1].size << 9) ^ (m_pAreas[0].size << 23);
    }
    return version;
}

bool Persistence::loadGame()
{
    if (m_loadError) {
        showPanic(theDSLib.m_pLocalization != nullptr ? theDSLib.m_pLocalization->getLoadErrorText()
                                                      : std::wstring(L"Missing:LOAD_ERROR_TEXT"));
        formatCard();
        return true;
    }
    std::memset(m_pCleared, 0, m_areaCount > 0 ? m_areaCount : 1);
    {
        std::vector<uint8_t> bytes(m_headerSize, 0);
        BufferedForwardBackupStreamRead reader(0, m_headerSize);
        reader.serialize(bytes.data(), m_headerSize);
        for (uint32_t i = 0; i < m_headerSize / 4; ++i) {
            const uint8_t* p = &bytes[i * 4];
            m_pHeader[i] = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
        }
    }
    if (m_pHeader[0] == getMagicNumber() && m_pHeader[1] == getMungedBackupVersion()) {
        bool anyCleared = false;
        for (unsigned i = 0; i < m_areaCount; ++i) {
            const MemArea& area = m_pAreas[i];
            if (area.size == 0) {
                continue;
            }
            BufferedForwardBackupStreamRead reader(area.offset, area.size);
            reader.serialize(area.data, area.size);
            if (area.hasCRC && reader.getCRC32() != m_pHeader[2 + i]) {
                clearMemArea(i);
                anyCleared = true;
            }
        }
        if (anyCleared) {
            initializeDefaultsOfClearedSlots();
            saveGame(true, SAVE_TYPE_REPAIR, false);
        }
        return true;
    }
    if (m_pHeader[0] == getMagicNumber() && loadGameVersionMismatchHandler()) {
        return true;
    }
    formatCard();
    return false;
}

void Persistence::saveGame(bool, SaveType, bool)
{
    m_deferred = 0;
    m_countdown = 0;
    saveGameNow();
}

// Formatting and erasing write the same fresh card; only the save type (and so the screen) differs.
void Persistence::resetCard(SaveType type)
{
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
    auto finish = [this](BufferedForwardBackupStreamWrite* writer) {
        if (m_deferred) {
            m_deferredWriters.push_back(writer);
        } else {
            writer->flush();
            delete writer;
        }
    };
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
    if (batch) {
        Backup::commitBatch();
    }
    m_deferred = 0;
}

void Persistence::immediateSave()
{
    if (m_saving) {
        return;
    }
    m_deferred = 0;
    saveGameNow();
}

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

void Persistence::pauseUpdate()
{
    if (showingSaveGUI()) {
        forceUpdateSaveGUI();
    }
}

void Persistence::errorCallback(unsigned, bool)
{
    showPanic(theDSLib.m_pLocalization != nullptr ? theDSLib.m_pLocalization->getCardErrorText()
                                                  : std::wstring(L"Missing:CARD_ERROR_TEXT"));
}

}  // namespace dslib
