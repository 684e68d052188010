/*
 * Reads an optional version.txt from the current title folder into a build record and shows it on
 * screen when cheats are enabled. Instance builds the one record on first use; the constructor
 * reads a file of 16 to 127 bytes, and parse takes tagged fields from a block starting with
 * "[VERSIONBLOCK|", each ended by '|', through ReadBytes and ReadU32. GetTimestampString turns the
 * stored seconds into a cached date text, and display adds a shadowed line of build text, with an
 * optional backing sprite, to a screen object.
 */
#include "dslib/core/Version.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "QRX.h"
#include "SystemData.h"
#include "dslib/core/GlobalTable.h"
#include "dslib/gfx/Screen.h"
#include "dslib/gfx/ScreenSize.h"
#include "dslib/gfx/Screens.h"
#include "dslib/resource/ResourceManager.h"
#include "dslib/scene/NewSpriteObject.h"
#include "dslib/text/FontObject.h"
#include "dslibi/dslibi.h"

namespace dslib {

namespace {

constexpr char kPrefix[] = "[VERSIONBLOCK|";
constexpr size_t kPrefixLength = sizeof kPrefix - 1;
// Bounds on the whole file, checked both when reading it and again when parsing.
constexpr uint32_t kMinSize = 16;
constexpr uint32_t kMaxSize = 127;

// 2000-01-01 05:00:00 UTC in seconds since 1970.
constexpr uint32_t kEpoch2000 = 946702800u;
// The last second of 2099-12-31 counted from kEpoch2000.
constexpr uint32_t kLastSecond = 3155759999u;

const char* theFontPath = "/fonts/smallUI.fnt";

FontObject* versionText(const std::string& text, unsigned short color, int x, int y, int priority)
{
    FontObject* object = new FontObject(theFontPath);
    object->setColor(color);
    if (FontOverlay* overlay = object->getOverlay()) {
        overlay->setText(text.c_str());
        overlay->setTextOffset(0);
    }
    // Positions are given in whole units multiplied by 4096.
    object->setPosition(basic_sVector<int>(x * 4096, y * 4096, 0));
    object->raiseFlags(Object::FLAG_OWNED);
    object->setCameraIndices(0, 0);
    object->setPriority(priority);
    return object;
}

}  // namespace

Version* Version::Instance()
{
    // Built once, on the first call; later calls return the same record even if the title path has
    // changed.
    static Version theVersionInstance(std::string(CSystemData::Instance()->GetCurrentTitlePath()) + "version.txt");
    return &theVersionInstance;
}

Version::Version(const std::string& path)
{
    DSLIBI_FileInfo file;
    // A missing file, a directory or a failed open leaves the record as constructed.
    if (!DSLIBI_InitFileInfo(path.c_str(), &file, 1) || DSLIBI_IsDir(&file) || !DSLIBI_OpenFile(&file))
        return;
    const int length = DSLIBI_GetFileLength(&file);
    std::string text;
    // A file of another size is ignored, so nothing more than the largest block is ever read.
    if (length >= int(kMinSize) && length <= int(kMaxSize)) {
        text.resize(size_t(length));
        // A short read empties the text, which parse then rejects.
        if (DSLIBI_ReadFile(&file, &text[0], length) != length)
            text.clear();
    }
    DSLIBI_CloseFile(&file);
    parse(text);
}

void Version::parse(const std::string& text)
{
    if (text.size() < kMinSize || text.size() > kMaxSize || text.compare(0, kPrefixLength, kPrefix) != 0)
        return;
    const char* begin = text.data();
    const char* end = begin + text.size();
    const char* p = begin + kPrefixLength;
    // Each pass reads one tag character and its value; the value readers return the position of
    // the closing '|', and the ++p below steps past it to the next tag. For
    // "[VERSIONBLOCK|B12|Vabc|]" this gives build 12 and version "abc", then stops at ']'.
    while (p < end && *p != ']' && *p != '\0') {
        const char tag = *p;
        switch (tag) {
        case 'B':
            p = ReadU32(m_buildNumber, p + 1, end);
            break;
        case 'T':
            p = ReadU32(m_timestamp, p + 1, end);
            break;
        case 'V':
            p = ReadBytes(m_version, p + 1, end, sizeof m_version);
            // ReadBytes may fill every byte, so the last one is forced to zero.
            m_version[sizeof m_version - 1] = '\0';
            break;
        case 'M':
            p = ReadBytes(m_buildMachine, p + 1, end, sizeof m_buildMachine);
            m_buildMachine[sizeof m_buildMachine - 1] = '\0';
            break;
        default:
            // An unknown tag skips to the next '|'; with none left, the ++p still moves one
            // character, so the loop always advances.
            if (const void* bar = std::memchr(p, '|', size_t(end - p)))
                p = static_cast<const char*>(bar);
            break;
        }
        ++p;
    }
}

const char* Version::ReadBytes(char* dest, const char* from, const char* to, unsigned length)
{
    std::memset(dest, 0, length);
    const void* found = from < to ? std::memchr(from, '|', size_t(to - from)) : nullptr;
    // Without a closing '|' the field stays all zero and nothing is consumed.
    if (found == nullptr)
        return from;
    const char* bar = static_cast<const char*>(found);
    const char* first = from;
    const char* last = bar;
    // Leading and trailing spaces are trimmed, and text longer than length is cut.
    while (first < last && *first == ' ')
        ++first;
    while (last > first && last[-1] == ' ')
        --last;
    std::memcpy(dest, first, std::min<size_t>(size_t(last - first), length));
    return bar;
}

const char* Version::ReadU32(unsigned& out, const char* from, const char* to)
{
    out = 0;
    char digits[12];
    const char* result = ReadBytes(digits, from, to, 11);
    digits[11] = '\0';
    // Only plain digits count: a sign, a fraction or a value past 32 bits reads as 0.
    std::istringstream in(digits);
    unsigned long long value = 0;
    // For example "42" gives 42, while "-1", "4x" and "4294967296" all give 0.
    if (digits[0] >= '0' && digits[0] <= '9' && (in >> value) && in.peek() == std::char_traits<char>::eof() &&
        value <= 0xFFFFFFFFull)
        out = static_cast<unsigned>(value);
    return result;
}

const char* Version::GetTimestampString() const
{
    // The text is built once and cached; a timestamp of 0 returns the buffer untouched.
    if (m_timestampText[0] != '\0' || m_timestamp == 0)
        return m_timestampText;
    // Earlier timestamps wrap to a large count and show as the last minute of 2099.
    const uint32_t seconds = m_timestamp - kEpoch2000;
    unsigned year = 2099, month = 12, day = 31, hour = 23, minute = 59;
    if (seconds <= kLastSecond) {
        // For kEpoch2000 plus 366 days and 3600 s: year 2000 uses all 366 days, leaving day 0 of
        // 2001, so January 1st at hour 1, shown as "2001-01-01 01:00".
        uint32_t days = seconds / 86400;
        const uint32_t secondOfDay = seconds % 86400;
        year = 2000;
        for (;;) {
            // Every fourth year from 2000 is a leap year, which holds for all years up to 2099.
            const uint32_t yearDays = (year - 2000) % 4 == 0 ? 366 : 365;
            if (days < yearDays || year == 2099)
                break;
            days -= yearDays;
            ++year;
        }
        const unsigned monthDays[12] = {31, (year - 2000) % 4 == 0 ? 29u : 28u, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        month = 1;
        while (month < 12 && days >= monthDays[month - 1]) {
            days -= monthDays[month - 1];
            ++month;
        }
        day = days + 1;
        hour = secondOfDay / 3600;
        minute = (secondOfDay / 60) % 60;
    }
    std::snprintf(m_timestampText, sizeof m_timestampText, "%04u-%02u-%02u %02u:%02u", year, month, day, hour,
                  minute);
    return m_timestampText;
}

void Version::display(Object* parent) const
{
    if (!QRX::CSystem().AreCheatsEnabled())
        return;
    const Screens* screens = theDSLib.m_pScreens;
    int height = 192;
    // The text sits 16 above the bottom of a height of 192 by default, LCD_HEIGHT in single-screen
    // mode or 256 in the rotated layout.
    if (screens != nullptr && screens->m_config == Screens::CONFIG_SINGLE)
        height = LCD_HEIGHT;
    else if (screens != nullptr && screens->m_rotatedLayout != 0)
        height = 256;
    const int y = height - 16;
    // Without a given parent the main screen is used: the top screen when it is marked main,
    // otherwise the bottom one.
    if (parent == nullptr && screens != nullptr && screens->m_topScreen != nullptr)
        parent = screens->m_topScreen->m_mainScreen ? static_cast<Object*>(screens->m_topScreen)
                                                    : static_cast<Object*>(screens->m_bottomScreen);
    if (parent == nullptr)
        return;

    std::ostringstream line;
    if (m_buildNumber != 0)
        line << m_buildNumber << ' ';
    line << "(rev:" << m_version << ' ' << m_buildMachine << '@' << GetTimestampString() << ')';
    const std::string text = line.str();

    // The same text is drawn twice, the copy in colour 0 one step right and down from the white
    // one, as a shadow.
    parent->add(versionText(text, 0, 6, y + 1, 32000));
    FontObject* white = versionText(text, 0x7FFF, 5, y, 32001);
    parent->add(white);

    if (theDSLib.m_pResourceManager == nullptr)
        return;
    ResourceRef<ResourceData, 0> backing = theDSLib.m_pResourceManager->getNonSafe("debug/versionbackingcolor");
    if (!backing)
        return;
    // The backing is scaled to the white line's width plus 5 by 16, at priority 31999, one less
    // than the shadow text.
    const int width = white->getOverlay() != nullptr ? white->getOverlay()->getLineWidth(0) : 0;
    NewSpriteObject* sprite = new NewSpriteObject(backing, NewSpriteObject::TYPE_BILLBOARD, true);
    sprite->setPosition(basic_sVector<int>(0, y * 4096, 0));
    sprite->raiseFlags(Object::FLAG_OWNED);
    sprite->setScale(basic_sVector<int>((width + 5) * 4096, 16 * 4096, 4096));
    sprite->setCameraIndices(0, 0);
    sprite->setPriority(31999);
    parent->add(sprite);
}

}  // namespace dslib
