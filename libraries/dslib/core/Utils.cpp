/*
 * Gathers small engine helpers: number and character formatting, narrow and wide string
 * conversion, a UTF-8 decoder limited to 16-bit values, palette greying, and the two start-up
 * steps. startup sets up the debug stream, tick counter and CRC table and detects the tablet model
 * by screen width; initCommon then installs interrupts, loads the version record and builds the
 * global table's core objects.
 */
#include "dslib/core/Utils.h"

#include "Kelm/DisplayMPI.h"
#include "dslib/core/GlobalTable.h"
#include "dslib/core/Version.h"
#include "dslib/core/math/Math.h"
#include "dslib/debug/DebugStream.h"
#include "platform/vblank/Interrupts.h"
#include "sdk/os.h"

#include <cstddef>

// Set by startup when screen 0 is 480 wide; left false otherwise.
bool g_isPimlox = false;

namespace dslib {

namespace {

// The tablet model is told apart by its screen width.
constexpr uint16_t kTabletScreenWidth = 480;

}  // namespace

std::string num2string(int n, int width)
{
    std::string digits = std::to_string(n);
    // Negative numbers and widths not larger than the digit count come back unpadded: (7, 3) gives
    // "007", (-7, 3) gives "-7" and (1234, 3) gives "1234".
    if (n < 0 || width <= 0 || static_cast<std::size_t>(width) <= digits.size()) {
        return digits;
    }
    return std::string(static_cast<std::size_t>(width) - digits.size(), '0') + digits;
}

int asciiToUpper(int c)
{
    return c >= 'a' && c <= 'z' ? c - 32 : c;
}

int asciiToLower(int c)
{
    return c >= 'A' && c <= 'Z' ? c + 32 : c;
}

namespace {

// Only the low 16 bits of a decoded value are kept, so bits shifted to 16 or beyond are lost; this
// also keeps the shifts of five- to seven-byte sequences (up to 36) away from the word's width.
uint32_t low16Shifted(uint32_t bits, unsigned shift)
{
    return shift >= 16 ? 0u : (bits << shift) & 0xFFFFu;
}

}  // namespace

std::wstring utf8ToWstring(const std::string& text)
{
    std::wstring out;
    const std::size_t length = text.size();
    std::size_t p = 0;
    while (p < length) {
        const unsigned b = static_cast<unsigned char>(text[p]);
        unsigned m = 0;
        // m counts the leading one bits: 0 for ASCII, 1 for a stray continuation byte, 2 to 7 for
        // a lead byte.
        while (m < 8 && (b & (0x80u >> m)) != 0) {
            ++m;
        }
        // 0xFF has no zero bit after its ones, so it announces no length: it ends the conversion like
        // any other invalid sequence.
        if (m == 8) {
            break;
        }
        // A sequence cut off by the end of the text stops the conversion, returning what was
        // decoded so far.
        if (p + m > length) {
            break;
        }
        // For E2 80 99, m is 3: 0x2 shifted by 12 gives 0x2000, then 0x00 at 6 and 0x19 at 0 give
        // 0x2019, which is turned into an apostrophe below.
        uint32_t value = b & (0x7Fu >> m);
        if (m >= 2) {
            value = low16Shifted(value, 6 * (m - 1));
        }
        bool valid = true;
        for (unsigned i = 1; i < m; ++i) {
            const unsigned next = static_cast<unsigned char>(text[p + i]);
            if ((next & 0xC0u) != 0x80u) {
                valid = false;
                break;
            }
            value |= low16Shifted(next & 0x3Fu, 6 * (m - 1 - i));
        }
        if (!valid) {
            break;
        }
        if (value == 0x2018u || value == 0x2019u) {
            value = 0x27u;
        } else if (value == 0x201Cu) {
            value = 0x22u;
        }
        out.push_back(static_cast<wchar_t>(value));
        // A stray continuation byte (m of 1) is kept as its low six bits and advances one byte.
        p += (m <= 1) ? 1 : m;
    }
    return out;
}

std::wstring stringToWstring(const std::string& text)
{
    std::wstring out;
    out.reserve(text.size());
    for (char c : text) {
        out.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
    }
    return out;
}

std::wstring stringToWstring(const char* text)
{
    return text == nullptr ? std::wstring() : stringToWstring(std::string(text));
}

std::string wstringToString(const std::wstring& text)
{
    std::string out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        // Only the low byte survives, so 0x2019 becomes 0x19.
        out.push_back(static_cast<char>(static_cast<uint32_t>(c) & 0xFFu));
    }
    return out;
}

std::string wstringToString(const wchar_t* text)
{
    return text == nullptr ? std::string() : wstringToString(std::wstring(text));
}

void convertPaletteToGrayscale(unsigned short* colours, unsigned count)
{
    for (unsigned i = 0; i < count; ++i) {
        const unsigned c = colours[i];
        // Each 15-bit colour is split into three 5-bit channels and all three are set to their
        // average, dropping bit 15; pure red 0x001F gives 10 in every channel.
        const unsigned grey = ((c & 0x1Fu) + ((c >> 5) & 0x1Fu) + ((c >> 10) & 0x1Fu)) / 3u;
        colours[i] = static_cast<unsigned short>(grey | (grey << 5) | (grey << 10));
    }
}

void* calculatePaletteDest(BillboardNewSprite*)
{
    return nullptr;
}

void clearVRAM(bool) {}

void startup(unsigned debugStreamValue)
{
    Debug::DebugStream::create(debugStreamValue);
    OS_InitTick();
    Math::initCRC32Table();
    Carvossa::Kelm::CDisplayMPI display;
    const Carvossa::Kelm::tDisplayScreenStats* stats = display.GetScreenStats(0);
    if (stats != nullptr && stats->width == kTabletScreenWidth) {
        g_isPimlox = true;
    }
}

void initCommon()
{
    Interrupts::init();
    Math::initCRC32Table();
    // Reads the version file on its first call, so the record exists before the core objects are
    // built.
    Version::Instance();
    theDSLib.postInitCommon();
}

}  // namespace dslib
