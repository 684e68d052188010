/*
 * Reads bitmap fonts laid out as a little-endian header, a sorted character map, fixed-size glyph
 * records and an image section, and lays out and draws text with them. construct checks a font
 * with isValidFont and picks the overlay class by its kind byte. attach then caches pointers into
 * the font's bytes, which stay usable while m_font holds the resource. prepareText stores the text
 * in m_text, with control codes inline and followed by their parameters. The measuring functions
 * (word, line, height, alignment) walk m_text by the same rules, so walkPage breaks lines where
 * they were measured while it feeds glyphs to a GlyphSink and runs the reveal budget and pulsing
 * alpha.
 */
#include "dslib/text/FontOverlay.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "dslib/core/GlobalTable.h"
#include "dslib/core/Utils.h"
#include "dslib/gfx/DataKeys.h"
#include "dslib/gfx/ScreenSize.h"
#include "dslib/gfx/TextureVramManager.h"
#include "dslib/resource/ResourceManager.h"
#include "dslib/text/FontOverlays.h"
#include "dslibi/dslibi.h"
#include "sdk/os.h"

namespace dslib {

namespace {

// Little-endian reads, the same on any host byte order and at any alignment.
uint32_t read16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t read32(const uint8_t* p) { return read16(p) | read16(p + 2) << 16; }

int clampToInt(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

// Whole pixels to 20.12, wrapped to 32 bits as the device's arithmetic would.
int toFx(int64_t pixels) { return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(pixels) << 12)); }

// A word stops at line feed (10), space (32), soft hyphen (173) and the codes 4 to 8; a hyphen
// ends one too, but the callers check that themselves.
bool endsWord(uint32_t c) { return c == 10 || c == 32 || c == 173 || (c >= 4 && c <= 8); }

// The number of text entries after a code that are its parameters. prepareText, skipCode and the
// walkers all use this count to step over a code whole.
unsigned parameterCount(uint32_t c)
{
    switch (c) {
    case FontOverlay::CODE_PAUSE:
    case FontOverlay::CODE_PULSE:
    case FontOverlay::CODE_PEN_X:
    case FontOverlay::CODE_LINE_Y:
        return 1;
    case FontOverlay::CODE_COLOR:
        return 3;
    default:
        return 0;
    }
}

// Logs the font by its loader name, or as "a font" when the name is empty.
void reportUnreadable(const FontOverlay::FontRef& font)
{
    const std::string& name = font.getLoader()->getName();
    OSi_Printf("FontOverlay: %s is not a readable font; treated as missing\n", name.empty() ? "a font" : name.c_str());
    // A file that could not be read at all was reported by its loader.
    if (font.getData() != nullptr && font.getData()->data() != nullptr) {
        DSLIBI_ReportMissingData(DSLIBI_DATA_FONT, name.c_str(), "damaged: not a readable font");
    }
}

// The glyph records start at the first multiple of 4 after the character map.
uint64_t recordsOffset(uint32_t mapCount) { return (FontOverlay::kHeaderSize + uint64_t(mapCount) * 4 + 3) & ~uint64_t(3); }

}  // namespace

// State shared by all overlays: the static font data pointer, the replacement strings for
// characters a font lacks, and whether highlight codes act as switches rather than glyphs.
const void* FontOverlay::ms_pStaticFontData = nullptr;
std::map<uint32_t, std::wstring> FontOverlay::ms_tokenDictionary;
bool FontOverlay::ms_specialHighlightingOn = false;

// A font is read only when everything it points to lies inside it: the character map (in
// ascending order, every glyph index with a record), the glyph records, the glyph image section,
// and for its kind the glyph texture (every glyph inside it) or the palette and each glyph's tiles.
bool FontOverlay::isValidFont(const uint8_t* data, uint32_t size)
{
    if (data == nullptr || size < kHeaderSize)
        return false;
    // Header as read here: bytes 0-3 palette offset, 4-7 image offset, 8-11 image size, 12-13 map
    // entry count, 14 kind, 17 and 18 texture size codes. Each map entry is a 16-bit character
    // followed by a 16-bit glyph index.
    const uint32_t mapCount = read16(data + 12);
    const uint8_t kind = data[14];
    // Sums are formed in 64 bits so that huge offsets or counts cannot wrap round and pass the
    // check.
    if (kHeaderSize + uint64_t(mapCount) * 4 > size)
        return false;
    uint32_t glyphs = 1;  // the missing glyph at least
    for (uint32_t i = 0; i < mapCount; ++i) {
        const uint8_t* entry = data + kHeaderSize + i * 4;
        if (i > 0 && read16(entry) < read16(entry - 4))
            return false;
        // The glyph count is the largest mapped index plus one. A map pointing at glyph 40 needs
        // 41 records, however few characters it maps.
        glyphs = std::max(glyphs, read16(entry + 2) + 1);
    }
    const uint64_t records = recordsOffset(mapCount);
    if (records + uint64_t(glyphs) * kCharInfoSize > size)
        return false;
    const uint32_t imageOffset = read32(data + 4);
    const uint32_t imageSize = read32(data + 8);
    if (uint64_t(imageOffset) + imageSize > size)
        return false;
    if (kind == KIND_BILLBOARD) {
        // Sides up to 8 << 10 texels; a larger code could not be a GL texture anyway.
        if (data[17] > 10 || data[18] > 10)
            return false;
        // A code of 3 gives a side of 8 << 3 = 64 texels. The image must hold width times height
        // texels of 2 bytes each.
        const uint32_t width = 8u << data[17];
        const uint32_t height = 8u << data[18];
        if (uint64_t(width) * height * 2 > imageSize)
            return false;
        for (uint32_t i = 0; i < glyphs; ++i) {
            const uint8_t* r = data + records + i * kCharInfoSize;
            // Each glyph's rectangle (x and y at bytes 6 and 8, width and height at bytes 2 and 3)
            // must lie inside the texture.
            if (read16(r + 6) + r[2] > width || read16(r + 8) + r[3] > height)
                return false;
        }
    } else if (kind == KIND_OAM_16 || kind == KIND_OAM_256) {
        // The palette is 512 bytes for the 256-colour kind and 32 bytes for the 16-colour kind.
        const uint64_t paletteBytes = kind == KIND_OAM_256 ? 512 : 32;
        if (read32(data) + paletteBytes > size)
            return false;
        for (uint32_t i = 0; i < glyphs; ++i) {
            const uint8_t* r = data + records + i * kCharInfoSize;
            // Tile offsets count from the start of the font, so each glyph's tiles (offset at byte
            // 12, length at byte 10) must end within the file.
            if (uint64_t(read32(r + 12)) + read16(r + 10) > size)
                return false;
        }
    }
    // Kinds other than the billboard and the two tile kinds get no further checks here; construct
    // rejects those it has no renderer for.
    return true;
}

int FontOverlay::scaled(int a, int s)
{
    // a is whole pixels and s is a 20.12 scale, and the product is rounded to the nearest pixel,
    // halves up. scaled(10, 6144) is 15, and scaled(5, 6144) is 8 because 7.5 rounds up.
    const int64_t fx = (static_cast<int64_t>(a) * 4096 * s + 2048) >> 12;
    return clampToInt((fx + 2048) >> 12);
}

FontOverlay* FontOverlay::construct(const FontRef& font)
{
    const BinaryResourceData* data = font.getData();
    // A font that is not loaded gives no overlay and no report here; fontByName reported it if it
    // was named.
    if (data == nullptr)
        return nullptr;
    if (!isValidFont(data->data(), data->size())) {
        reportUnreadable(font);
        return nullptr;
    }
    // Byte 14 is the kind. Both tile kinds share one class, built for the main engine.
    switch (data->data()[14]) {
    case KIND_STREAMING:
        return new StreamingFontOverlay(font);
    case KIND_BILLBOARD:
        return new BillBoardFontOverlay(font);
    case KIND_OAM_16:
    case KIND_OAM_256:
        return new OamFontOverlay(font, true);
    default:
        DSLIBI_ReportMissingData(DSLIBI_DATA_FONT, font.getLoader()->getName().c_str(),
                                 "damaged: a font of a kind no renderer draws");
        return nullptr;
    }
}

FontOverlay::FontRef FontOverlay::fontByName(const std::string& name)
{
    // Without a resource manager, nothing is looked up and nothing is reported.
    if (theDSLib.m_pResourceManager == nullptr)
        return FontRef();
    FontRef font(theDSLib.m_pResourceManager->getNonSafe(name));
    // No name asks for no font.
    if (!font && !name.empty())
        DSLIBI_ReportMissingData(DSLIBI_DATA_FONT, name.c_str(), "not found");
    return font;
}

FontOverlay* FontOverlay::construct(const std::string& name)
{
    return construct(fontByName(name));
}

// The layout area starts as the whole screen.
FontOverlay::FontOverlay(const FontRef& font) : m_areaWidth(LCD_WIDTH), m_areaHeight(LCD_HEIGHT)
{
    attach(font);
}

FontOverlay::~FontOverlay()
{
    // Drops this font's glyph texture from VRAM when no other holder of the font is left.
    releaseGlyphTexture();
}

void FontOverlay::attach(const FontRef& font)
{
    // Everything is cleared first, so a font that fails the check leaves the overlay with no font
    // rather than with pointers into the old one.
    m_pHeader = m_pCharMap = m_pCharInfo = m_pGlyphImage = m_pPalette = nullptr;
    m_fontSize = m_mapCount = m_glyphCount = 0;
    const BinaryResourceData* data = font.getData();
    if (data == nullptr || !isValidFont(data->data(), data->size())) {
        if (data != nullptr)
            reportUnreadable(font);
        m_font.reset();
        return;
    }
    m_font = font;
    const uint8_t* bytes = data->data();
    m_fontSize = data->size();
    m_mapCount = read16(bytes + 12);
    m_glyphCount = 1;
    // The same glyph count isValidFont worked out, so getCharInfo's bound matches the records that
    // were checked.
    for (uint32_t i = 0; i < m_mapCount; ++i)
        m_glyphCount = std::max(m_glyphCount, read16(bytes + kHeaderSize + i * 4 + 2) + 1);
    m_pHeader = bytes;
    m_pCharMap = bytes + kHeaderSize;
    m_pCharInfo = bytes + recordsOffset(m_mapCount);
    m_pGlyphImage = bytes + read32(bytes + 4);
    // The palette offset is checked only for the kinds that use it; it is not pointed at otherwise.
    const uint8_t kind = bytes[14];
    if (kind == KIND_OAM_16 || kind == KIND_OAM_256)
        m_pPalette = bytes + read32(bytes);
}

void FontOverlay::setFontResource(const FontRef& font)
{
    const BinaryResourceData* data = font.getData();
    // Without a font of its own the overlay has no kind to match; that font was reported when it
    // was not had.
    if (data == nullptr || !hasFont())
        return;
    // The text keeps its old font either way; the title is told which font it went without.
    if (!isValidFont(data->data(), data->size())) {
        reportUnreadable(font);
        return;
    }
    // A replacement must be of the same kind, because the overlay's class was chosen by kind.
    if (data->data()[14] != getKind()) {
        const std::string reason = "damaged: a font of kind " + std::to_string(data->data()[14]) +
                                   " cannot replace the text's font of kind " + std::to_string(getKind());
        DSLIBI_ReportMissingData(DSLIBI_DATA_FONT, font.getLoader()->getName().c_str(), reason.c_str());
        return;
    }
    const FontRef incoming(font);  // loaded before the old font lets go
    // releaseGlyphTexture reads m_font and m_pGlyphImage, so it must run while they still describe
    // the old font, before attach overwrites them.
    releaseGlyphTexture();
    attach(incoming);
    m_flags |= FLAG_STALE;
}

void FontOverlay::releaseGlyphTexture()
{
    // Only the last holder of the font frees the texture: a load count above 1 means another
    // reference still uses the same image.
    if (!m_font || m_pGlyphImage == nullptr || m_font.getLoader()->getLoadCount() > 1)
        return;
    // The uploaded texture is keyed by the glyph image pointer; a key of 0 means it was never
    // uploaded.
    const uint32_t key = DataKeys::find(m_pGlyphImage);
    if (key == 0)
        return;
    if (TextureVramManager* cache = theDSLib.m_pTextureVramManager)
        cache->removeGLES(key, true);
    DataKeys::forget(m_pGlyphImage);
}

uint32_t FontOverlay::glyphImageSize() const
{
    return m_pHeader != nullptr ? read32(m_pHeader + 8) : 0;
}

void FontOverlay::setScale(const basic_uVector<int>& scale)
{
    // z is not kept. Both scales get the same x and y, and the text must be laid out again.
    m_scale.set(scale.x, scale.y, 0);
    m_layoutScale.set(scale.x, scale.y, 0);
    m_flags |= FLAG_STALE;
}

void FontOverlay::setStaticFontData(const void* data)
{
    ms_pStaticFontData = data;
}

// ---- text ----

std::wstring FontOverlay::prepareText(const wchar_t* text, size_t room) const
{
    // Builds the stored text in at most room characters and stops at the first item that would not
    // fit whole, so a token, or a code with its parameters, is never cut.
    std::wstring out;
    if (text == nullptr)
        return out;
    auto fits = [&out, room](size_t n) { return out.size() + n <= room; };
    for (const wchar_t* p = text; *p != 0;) {
        // Only the low 16 bits choose a control code; getMapping below is given the full
        // character.
        const uint32_t c = static_cast<uint32_t>(*p) & 0xFFFF;
        const unsigned parameters = parameterCount(c);
        if (parameters > 0) {
            // A code whose parameters the text does not hold is dropped rather than read past the end.
            unsigned present = 0;
            while (present < parameters && p[1 + present] != 0)
                ++present;
            if (present < parameters || !fits(1 + parameters))
                break;
            out.append(p, 1 + parameters);
            p += 1 + parameters;
            continue;
        }
        switch (c) {
        case CODE_LEFT:
        case CODE_CENTER:
        case CODE_RIGHT:
        case CODE_NEWLINE:
        case CODE_SPACE:
        case CODE_NBSP:
        case CODE_SOFT_HYPHEN:
            if (!fits(1))
                return out;
            out.push_back(*p);
            break;
        case CODE_TAB:
            if (!fits(4))
                return out;
            // A tab becomes four spaces and needs room for all four.
            out.append(4, L' ');
            break;
        // Carriage returns are dropped.
        case CODE_RETURN:
            break;
        default: {
            // A character with a nonzero glyph is kept as it is. Otherwise it is replaced by its
            // token dictionary entry, or by "?" when it has none.
            if (getMapping(static_cast<uint32_t>(*p)) != 0) {
                if (!fits(1))
                    return out;
                out.push_back(*p);
                break;
            }
            const auto token = ms_tokenDictionary.find(static_cast<uint32_t>(*p));
            const std::wstring replacement = token != ms_tokenDictionary.end() ? token->second : std::wstring(L"?");
            if (!fits(replacement.size()))
                return out;
            out += replacement;
            break;
        }
        }
        ++p;
    }
    return out;
}

void FontOverlay::replaceText(const wchar_t* text, uint8_t flags)
{
    // m_text never grows past kMaxTextLength: replaceText gives prepareText the full room, and
    // extendText only what is left.
    m_text = prepareText(text, kMaxTextLength);
    m_pageEnd = static_cast<uint16_t>(m_text.size());
    m_flags |= flags;
}

void FontOverlay::extendText(const wchar_t* text, uint8_t flags)
{
    const std::wstring piece = prepareText(text, kMaxTextLength - m_text.size());
    m_text += piece;
    m_pageEnd = static_cast<uint16_t>(piece.size());
    m_flags |= flags;
}

void FontOverlay::setText(const wchar_t* text)
{
    replaceText(text, FLAG_STALE);
}

void FontOverlay::setText(const char* text)
{
    replaceText(stringToWstring(text).c_str(), FLAG_STALE);
}

void FontOverlay::appendText(const wchar_t* text)
{
    extendText(text, FLAG_STALE);
}

void FontOverlay::appendText(const char* text)
{
    extendText(stringToWstring(text).c_str(), FLAG_STALE);
}

void FontOverlay::formatText(bool append, const char* format, va_list args)
{
    // vsnprintf writes at most kMaxFormattedLength characters plus a terminator, and longer output
    // is cut. The zeroed buffer makes a null format an empty text.
    char buffer[kMaxFormattedLength + 2] = {};
    if (format != nullptr)
        std::vsnprintf(buffer, kMaxFormattedLength + 1, format, args);
    const std::wstring wide = stringToWstring(buffer);
    // Formatted text sets FLAG_GEOMETRY_CHANGED, where setText and appendText set FLAG_STALE.
    if (append)
        extendText(wide.c_str(), FLAG_GEOMETRY_CHANGED);
    else
        replaceText(wide.c_str(), FLAG_GEOMETRY_CHANGED);
}

void FontOverlay::setTextVF(const char* format, va_list args)
{
    formatText(false, format, args);
}

void FontOverlay::appendTextVF(const char* format, va_list args)
{
    formatText(true, format, args);
}

void FontOverlay::setTextF(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    formatText(false, format, args);
    va_end(args);
}

void FontOverlay::appendTextF(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    formatText(true, format, args);
    va_end(args);
}

// ---- paging ----

void FontOverlay::setTextOffset(unsigned offset)
{
    // The page starts at offset and counts as running to the end of the text until walkPage finds
    // where it overflows.
    m_pageStart = static_cast<uint16_t>(offset);
    m_pageEnd = static_cast<uint16_t>(m_text.size());
    m_flags |= FLAG_STALE;
}

void FontOverlay::nextPage()
{
    // An end equal to the text length means this page reached the end, so there is no next page.
    if (m_pageEnd == m_text.size())
        return;
    setTextOffset(checkCharCodeOnPageBoundary(m_pageEnd));
    // The reveal starts again for the new page.
    m_revealCounter = 0;
}

unsigned FontOverlay::checkCharCodeOnPageBoundary(unsigned boundary) const
{
    // Counts how many of the four positions just before the boundary lie past the page start. With
    // at most one, the boundary is kept.
    unsigned after = 0;
    for (unsigned back = 1; back <= 4; ++back) {
        if (boundary >= back && boundary - back > m_pageStart)
            ++after;
    }
    if (after <= 1)
        return boundary;
    // Otherwise the positions from boundary - after to boundary - 2 are scanned, and the next page
    // begins at the first code with parameters among them, so that code and its parameters are
    // read again there. For example, with page start 0 and boundary 20, positions 16 to 18 are
    // scanned.
    for (unsigned at = boundary - after; at <= boundary - 2; ++at) {
        if (at >= m_text.size())
            break;
        const uint32_t c = code(at);
        if (c == CODE_PAUSE || c == CODE_COLOR || c == CODE_PULSE || c == CODE_PEN_X || c == CODE_LINE_Y)
            return at;
    }
    return boundary;
}

bool FontOverlay::fitsOnOnePage()
{
    if (m_pageEnd != m_text.size())
        return false;
    const uint8_t saved = m_flags;
    // Measured with wrapping on and clipping off so that getTextHeight counts every line; the
    // flags are restored before returning.
    m_flags = static_cast<uint8_t>((m_flags | FLAG_WRAP) & ~FLAG_CLIP);
    const int height = getTextHeight(0);
    m_flags = saved;
    return m_areaHeight >= height;
}

// ---- measuring ----

unsigned FontOverlay::getMapping(uint32_t c) const
{
    const uint32_t wanted = c & 0xFFFF;
    // A lower-bound binary search over the character map, which isValidFont required to be
    // ascending; only the low 16 bits are matched.
    uint32_t low = 0, high = m_mapCount;
    while (low < high) {
        const uint32_t middle = (low + high) / 2;
        if (read16(m_pCharMap + middle * 4) < wanted)
            low = middle + 1;
        else
            high = middle;
    }
    if (low < m_mapCount && read16(m_pCharMap + low * 4) == wanted)
        return read16(m_pCharMap + low * 4 + 2);
    // Characters not found in the map are handed to addMapping.
    return addMapping(c);
}

FontOverlay::CharInfo FontOverlay::getCharInfo(unsigned glyph) const
{
    CharInfo info;
    // An index past the checked records gives a default CharInfo.
    if (glyph >= m_glyphCount)
        return info;
    // Record layout: x bearing, y offset, width, height, advance and byte 5, then 16-bit texture
    // x, texture y and tile byte count, then a 32-bit tile offset.
    const uint8_t* r = m_pCharInfo + glyph * kCharInfoSize;
    info.xBearing = r[0];
    info.yOffset = r[1];
    info.width = r[2];
    info.height = r[3];
    info.advance = r[4];
    info.unused = r[5];
    info.texX = static_cast<uint16_t>(read16(r + 6));
    info.texY = static_cast<uint16_t>(read16(r + 8));
    info.tileBytes = static_cast<uint16_t>(read16(r + 10));
    info.tileOffset = read32(r + 12);
    return info;
}

uint32_t FontOverlay::parameter(unsigned index) const
{
    // A parameter past the end of the text reads as 0.
    return index < m_text.size() ? static_cast<uint32_t>(m_text[index]) : 0;
}

unsigned FontOverlay::skipCode(unsigned index, unsigned parameters) const
{
    // Clamped to the text length, so a code at the end whose parameters are missing never moves
    // past it.
    return static_cast<unsigned>(std::min<size_t>(size_t(index) + 1 + parameters, m_text.size()));
}

int FontOverlay::spaceWidth() const
{
    return scaled(getSpaceAdvance(), m_layoutScale.x);
}

int FontOverlay::getCharSpaceX(uint32_t c) const
{
    return scaled(getCharInfo(getMapping(c)).advance, m_layoutScale.x);
}

int FontOverlay::getLinePitch() const
{
    // For example, height 12 at scale 4096 (1.0) with spacing -2 gives a pitch of 10.
    return clampToInt(int64_t(scaled(getLineHeight(), m_layoutScale.y)) + m_lineSpacing);
}

int FontOverlay::wordCharWidth(uint32_t character) const
{
    const uint32_t c = character & 0xFFFF;
    // With special highlighting on, highlight codes are switches and take no width; otherwise they
    // are measured as glyphs.
    if ((c == CODE_HIGHLIGHT_ON || c == CODE_HIGHLIGHT_OFF) && ms_specialHighlightingOn)
        return 0;
    if (c == CODE_NBSP)
        return spaceWidth();
    // Each character's advance is reduced by the kerning.
    return getCharSpaceX(character) - m_kerning;
}

int FontOverlay::getWordWidth(unsigned start, unsigned* count) const
{
    const unsigned length = static_cast<unsigned>(m_text.size());
    if (start >= length) {
        if (count != nullptr)
            *count = 0;
        return registerWord(start, 0, m_kerning);
    }
    int64_t width = 0;
    unsigned i = start;
    bool stopped = false;
    while (i < length) {
        const uint32_t c = code(i);
        if (endsWord(c)) {
            stopped = true;
            break;
        }
        if (parameterCount(c) > 0) {
            i = skipCode(i, parameterCount(c));
            continue;
        }
        width += wordCharWidth(m_text[i]);
        ++i;
        // A hyphen belongs to the word before it and ends that word, so a line can break right
        // after it.
        if (c == CODE_HYPHEN) {
            stopped = true;
            break;
        }
    }
    // A word that runs to the text end, with no separator, gets one kerning back.
    if (!stopped)
        width += m_kerning;
    if (count != nullptr)
        *count = i - start;
    return registerWord(start, i - start, clampToInt(width));
}

int FontOverlay::getMaxWord(unsigned start, int maxWidth, unsigned* count) const
{
    const unsigned length = static_cast<unsigned>(m_text.size());
    unsigned i = start;
    int64_t width = 0;
    while (maxWidth > 0 && i < length) {
        const uint32_t c = code(i);
        if (parameterCount(c) > 0) {
            i = skipCode(i, parameterCount(c));
            continue;
        }
        // The run stays inside its word: it never takes a line break, a space or a code that
        // carries parameters into the line it cuts.
        if (endsWord(c))
            break;
        const int w = wordCharWidth(m_text[i]);
        ++i;
        // Widths are added only while the total stays below maxWidth. The character that would
        // reach it, or a hyphen, ends the run and is counted in count, but its width is not added.
        // With maxWidth 20 and 8-pixel characters, 8 and 16 are added, then the third character
        // stops the run with count 3.
        if (width + w >= maxWidth || c == CODE_HYPHEN)
            break;
        width += w;
    }
    if (count != nullptr)
        *count = i - start;
    return registerWord(start, i - start, clampToInt(width + m_kerning));
}

int FontOverlay::getLineWidth(unsigned start, unsigned* count) const
{
    const unsigned length = static_cast<unsigned>(m_text.size());
    // With wrapping, a line may use the area width less the x offset. Without it, lines break only
    // at explicit codes.
    const int64_t limit = (m_flags & FLAG_WRAP) != 0 ? int64_t(m_areaWidth) - m_xOffset : INT64_MAX;
    int64_t width = 0;
    unsigned i = start;
    unsigned n = 0;
    // A space at the start of a line is where the previous line broke; it is passed over and takes
    // no width.
    if (i < length && code(i) == CODE_SPACE)
        ++i;
    for (;;) {
        if (i >= length) {
            n = i - start;
            break;
        }
        const uint32_t c = code(i);
        // Alignment codes and newlines end the line and are counted in it, so the next line starts
        // after them.
        if (c == CODE_LEFT || c == CODE_CENTER || c == CODE_RIGHT || c == CODE_NEWLINE) {
            n = i - start + 1;
            break;
        }
        // Pen and line position codes also end the line, taking their one parameter with them.
        if (c == CODE_PEN_X || c == CODE_LINE_Y) {
            n = skipCode(i, 1) - start;
            break;
        }
        unsigned words = 0;
        if (c == CODE_SPACE) {
            // A space is taken only together with the whole word after it. If they do not fit, the
            // line ends before the space.
            const int64_t candidate = width + spaceWidth() + getWordWidth(i + 1, &words);
            if (candidate > limit) {
                n = i - start;
                break;
            }
            width = candidate;
            i += 1 + words;
            continue;
        }
        if (c == CODE_SOFT_HYPHEN) {
            // If the word after a soft hyphen does not fit, the line breaks after the soft hyphen
            // and a hyphen's width is added, since walkPage draws one there.
            const int64_t candidate = width + getWordWidth(i + 1, &words);
            if (candidate > limit) {
                n = i - start + 1;
                width += getCharSpaceX(CODE_HYPHEN);
                break;
            }
            width = candidate;
            i += 1 + words;
            continue;
        }
        const int64_t candidate = width + getWordWidth(i, &words);
        if (candidate <= limit) {
            width = candidate;
            i += words;
            continue;
        }
        // A word that does not fit and follows a hyphen goes to the next line whole. Otherwise it
        // is cut to what fits by getMaxWord.
        if (i > start && code(i - 1) == CODE_HYPHEN) {
            n = i - start;
            break;
        }
        unsigned cut = 0;
        width += getMaxWord(i, clampToInt(limit - width), &cut);
        // An area too narrow for anything (at or left of the x offset) still takes one character,
        // with its parameters, so that every line advances.
        if (cut == 0 && i == start)
            cut = skipCode(i, parameterCount(c)) - i;
        n = i + cut - start;
        break;
    }
    if (count != nullptr)
        *count = n;
    return clampToInt(width);
}

int FontOverlay::getTextHeight(unsigned start, unsigned* lines) const
{
    const unsigned length = static_cast<unsigned>(m_text.size());
    // An empty range measures -m_lineSpacing, the same as the formula below gives with no lines.
    if (start >= length)
        return -m_lineSpacing;
    const int64_t pitch = getLinePitch();
    int64_t height = 0;
    int64_t counted = 0;
    for (unsigned i = start; i < length;) {
        unsigned n = 0;
        getLineWidth(i, &n);
        // Each line takes at least one character, so the loop ends even when a line measures as
        // empty.
        i += std::max(n, 1u);
        height += pitch;
        ++counted;
        // lines is added to rather than set, so the caller starts it at 0.
        if (lines != nullptr)
            ++*lines;
        // With clipping, counting stops after the last line that fits. Pitch 16 in an area 40 high
        // counts two lines, because a third would need 48.
        if ((m_flags & FLAG_CLIP) != 0 && (counted + 1) * pitch > m_areaHeight)
            break;
    }
    return clampToInt(height - m_lineSpacing);
}

int FontOverlay::getTextWidth() const
{
    const unsigned length = static_cast<unsigned>(m_text.size());
    int widest = 0;
    for (unsigned i = 0; i < length;) {
        unsigned n = 0;
        widest = std::max(widest, getLineWidth(i, &n));
        i += std::max(n, 1u);
    }
    return widest;
}

int FontOverlay::getAlignedX(int x, unsigned start, unsigned* count) const
{
    const int64_t lineWidth = getLineWidth(start, count);
    int64_t shift = 0;
    switch (m_flags & FLAG_HALIGN_MASK) {
    case FLAG_HALIGN_CENTER:
        shift = (int64_t(m_areaWidth) - lineWidth) >> 1;
        break;
    case FLAG_HALIGN_RIGHT:
        // Right alignment puts the line's last pixel at area width - 1.
        shift = int64_t(m_areaWidth) - 1 - lineWidth;
        break;
    default:
        break;
    }
    // Wrapped text is never shifted left of the x offset.
    if ((m_flags & FLAG_WRAP) != 0 && shift < 0)
        shift = 0;
    return clampToInt(int64_t(x) + m_xOffset + shift);
}

int FontOverlay::getAlignedY(int y, unsigned start) const
{
    int64_t shift = 0;
    switch (m_flags & FLAG_VALIGN_MASK) {
    case FLAG_VALIGN_MIDDLE:
        shift = (int64_t(m_areaHeight) - getTextHeight(start)) >> 1;
        break;
    case FLAG_VALIGN_BOTTOM:
        shift = int64_t(m_areaHeight) - 1 - getTextHeight(start);
        break;
    default:
        break;
    }
    return clampToInt(int64_t(y) + m_yOffset + shift);
}

const basic_sBox<int>& FontOverlay::getBoundingBox()
{
    // The box is recomputed only while FLAG_BOX_STALE is set. It is kept in 20.12, spanning from
    // the offsets to the measured right and bottom edges.
    if ((m_flags & FLAG_BOX_STALE) != 0) {
        m_flags &= static_cast<uint8_t>(~FLAG_BOX_STALE);
        const int64_t right = int64_t(m_xOffset) + getTextWidth();
        const int64_t bottom = int64_t(m_yOffset) + getTextHeight(0);
        m_box = basic_sBox<int>(toFx(m_xOffset), toFx(m_yOffset), 0, toFx(right), toFx(bottom), 0);
    }
    return m_box;
}

void FontOverlay::setSpacing(int spacing)
{
    // A spacing that would cancel the scaled line height, leaving a pitch of zero, is ignored.
    // Other values are stored in 8 bits.
    if (spacing == -scaled(getLineHeight(), m_layoutScale.y))
        return;
    m_lineSpacing = static_cast<int8_t>(spacing);
}

// ---- drawing ----

void FontOverlay::walkPage(int x, int y, bool scaledGlyphs, bool pulsing, GlyphSink& sink)
{
    const unsigned length = static_cast<unsigned>(m_text.size());
    const int64_t pitch = getLinePitch();
    // Each glyph and space costs m_revealCost, and each pause costs its parameter, out of a budget
    // that starts at m_revealCounter. New lines are started only while the budget stays positive.
    const bool limited = m_revealCost != 0;
    // Without a reveal cost the budget is never spent.
    int64_t budget = limited ? m_revealCounter : 1;
    int pulseMode = 0;
    int64_t pulseLevel = 0;
    bool overflow = false;
    unsigned overflowAt = 0;
    int64_t lineY = getAlignedY(y, m_pageStart);
    unsigned index = m_pageStart;
    auto glyphSize = [this, scaledGlyphs](int v) { return scaledGlyphs ? scaled(v, m_layoutScale.x) : v; };

    while (index < length && budget > 0 && !overflow) {
        unsigned count = 0;
        int64_t pen = getAlignedX(x, index, &count);
        // end is where the measured line stops, at least one character on, so drawing breaks lines
        // exactly where getLineWidth did.
        const unsigned end = static_cast<unsigned>(std::min<size_t>(size_t(index) + std::max(count, 1u), length));
        unsigned j = index;
        if (code(j) == CODE_SPACE)
            ++j;
        while (j < end) {
            uint32_t c = code(j);
            uint32_t character = static_cast<uint32_t>(m_text[j]);
            bool isGlyph = false;
            switch (c) {
            case CODE_PAUSE:
                if (limited)
                    budget -= parameter(j + 1);
                break;
            case CODE_COLOR:
                sink.color(parameter(j + 1), parameter(j + 2), parameter(j + 3));
                break;
            case CODE_PULSE:
                if (pulsing) {
                    const uint32_t n = parameter(j + 1);
                    if (n == 0) {
                        pulseMode = 0;
                    } else {
                        // The level is a 12-bit fraction: periods longer than 4096 draws would
                        // shift it by a negative amount, so the period stops there.
                        const unsigned m = std::min<uint32_t>(n, 10) + 2;
                        // For a pulse parameter n, m = min(n, 10) + 2. The low m bits of the
                        // counter become a 12-bit level, and bit m picks fading out or in. For n =
                        // 2 and counter 21: m = 4, the level is 5 << 8 = 1280, and bit 4 is set,
                        // so mode 1.
                        pulseLevel = int64_t(m_revealCounter & ((1u << m) - 1)) << (12 - m);
                        pulseMode = ((m_revealCounter >> m) & 1) != 0 ? 1 : 2;
                    }
                }
                break;
            case CODE_LEFT:
            case CODE_CENTER:
            case CODE_RIGHT: {
                static const uint8_t kAlign[3] = {0, FLAG_HALIGN_CENTER, FLAG_HALIGN_RIGHT};
                // Alignment codes change m_flags, so the new alignment holds for the following
                // lines and for later measuring.
                m_flags = static_cast<uint8_t>((m_flags & ~FLAG_HALIGN_MASK) | kAlign[c - CODE_LEFT] | FLAG_STALE);
                break;
            }
            case CODE_PEN_X:
                // Sets the pen to an absolute x inside the area.
                pen = int64_t(x) + m_xOffset + parameter(j + 1);
                break;
            case CODE_LINE_Y:
                // The pitch is subtracted because it is added back when this line ends, which puts
                // the next line at the parameter.
                lineY = int64_t(y) + m_yOffset + parameter(j + 1) - pitch;
                break;
            case CODE_NEWLINE:
                break;
            case CODE_SPACE:
            case CODE_NBSP:
                if (limited)
                    budget -= m_revealCost;
                pen += spaceWidth();
                break;
            case CODE_HIGHLIGHT_ON:
            case CODE_HIGHLIGHT_OFF:
                if (ms_specialHighlightingOn)
                    sink.highlight(c == CODE_HIGHLIGHT_ON);
                else
                    isGlyph = true;
                break;
            case CODE_SOFT_HYPHEN:
                // Shown as a hyphen only where it broke the line.
                if (j + 1 == end) {
                    character = c = CODE_HYPHEN;
                    isGlyph = true;
                }
                break;
            default:
                isGlyph = true;
                break;
            }
            if (!isGlyph) {
                j = skipCode(j, parameterCount(c));
                continue;
            }
            if (limited)
                budget -= m_revealCost;
            const CharInfo info = getCharInfo(getMapping(character));
            const int64_t left = pen + glyphSize(info.xBearing);
            pen += int64_t(glyphSize(info.advance)) - m_kerning;
            // With clipping, a glyph starting past the right edge ends the line, and one wholly
            // left of x is skipped after paying its advance and cost. A line reaching below the
            // area stops the page there, and a line above y is not drawn.
            if ((m_flags & FLAG_CLIP) != 0) {
                if (left >= int64_t(x) + m_areaWidth)
                    break;
                if (int64_t(x) >= left + glyphSize(info.width)) {
                    ++j;
                    continue;
                }
                if (lineY + pitch > int64_t(y) + m_areaHeight) {
                    overflow = true;
                    overflowAt = j;
                    // overflowAt becomes the page end, so nextPage continues from this glyph.
                    break;
                }
                if (int64_t(y) >= lineY + pitch)
                    break;
            }
            int64_t alpha = m_opacity;
            if (pulseMode == 1)
                alpha = (alpha * (4096 - pulseLevel)) >> 12;
            else if (pulseMode == 2)
                alpha = (alpha * pulseLevel) >> 12;
            else if (budget < 0)
                alpha = (alpha * ((budget * 256) / m_revealCost + 256)) >> 8;
            if (alpha > kMinAlpha)
                sink.glyph(info, clampToInt(left), clampToInt(lineY), clampToInt(alpha));
            ++j;
        }
        if (!overflow)
            lineY += pitch;
        index = end;
    }
    // If the budget lasted, the page counts as shown and its end is fixed. Otherwise the counter
    // goes up by one per draw, so more is revealed next time.
    m_pageShown = budget > 0 ? 1 : 0;
    if (m_pageShown != 0)
        m_pageEnd = static_cast<uint16_t>(overflow ? overflowAt : length);
    else
        ++m_revealCounter;
}

void FontOverlay::render(int x, int y, int z)
{
    setupResources();
    struct CharacterSink : GlyphSink {
        FontOverlay& overlay;
        int depth;
        CharacterSink(FontOverlay& o, int d) : overlay(o), depth(d) {}
        void glyph(const CharInfo& info, int left, int lineY, int alpha) override
        {
            // Turns the 12-bit alpha into the 0-31 range, so 4096 gives 31 and 2048 gives 15, and
            // adds the glyph's y offset.
            overlay.renderCharacter(info, left, clampToInt(int64_t(lineY) + info.yOffset), depth, (alpha * 31) >> 12);
        }
    } sink(*this, z);
    // Glyphs are drawn unscaled, with pulsing on.
    walkPage(x, y, false, true, sink);
}

}  // namespace dslib
