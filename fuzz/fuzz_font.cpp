// Fuzz target of the font reader: the input's first byte gives the length n of a text taken from
// the next n bytes (one character a byte, control codes included), the rest is the font. A font
// the reader accepts is laid out and walked page by page with each renderer and every layout flag
// combination, so a bad count, offset or size must read as a missing font, never outside it.
// The text stays below 256 characters, as the game's own do: line breaking measures the rest of a
// word again for every line it wraps, so a text of thousands of characters in one word, laid out
// some thirty times an input in a 7-pixel area, took a second an input.
#include "engine_setup.h"
#include "fuzz_target.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "dslib/core/file/RamFile.h"
#include "dslib/resource/BinaryResourceLoader.h"
#include "dslib/text/FontOverlays.h"
#include "titlekit/font.h"

namespace {

void exercise(dslib::FontOverlay& overlay, const std::wstring& text)
{
    overlay.setText(text.c_str());
    overlay.appendText(L"Ab c-d\xAD" L"e\tf\r\n\x01\x02" L"g\x02\x03\x04\x05\x07\x06\x08\x09h\x03\x04" L"i");
    for (uint8_t flags : {0x00, 0x03, 0x17, 0x2B, 0x3F}) {
        overlay.m_flags = flags;
        overlay.m_areaWidth = flags & 0x10 ? 7 : 100;
        overlay.m_areaHeight = flags & 0x20 ? 5 : 40;
        overlay.m_revealCost = flags & 1 ? 3 : 0;
        overlay.m_revealCounter = 9;
        overlay.setTextOffset(0);
        volatile int sink = overlay.getTextWidth() + overlay.getTextHeight(0) + overlay.getBoundingBox().maxX;
        (void)sink;
        // Every page, with a bound: a page that shows nothing new ends the walk.
        for (int page = 0; page < 64; ++page) {
            const uint16_t start = overlay.m_pageStart;
            overlay.renderFast(3, 4, 0);
            overlay.nextPage();
            if (overlay.m_pageStart == start)
                break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    prepareEngineOnce();
    if (size < 1 || size > 0x7FFFFFFFu)
        return 0;
    const size_t textLength = std::min<size_t>(size - 1, data[0]);
    std::wstring text;
    for (size_t i = 0; i < textLength; ++i)
        text.push_back(static_cast<wchar_t>(data[1 + i] != 0 ? data[1 + i] : ' '));
    const uint8_t* font = data + 1 + textLength;
    const unsigned fontSize = static_cast<unsigned>(size - 1 - textLength);

    // A private copy, so that reading one byte past the font shows up under the sanitizer.
    std::unique_ptr<uint8_t[]> copy(new uint8_t[fontSize > 0 ? fontSize : 1]);
    std::copy(font, font + fontSize, copy.get());
    dslib::FontOverlay::FontRef ref(new dslib::BinaryResourceLoader(
        Ref<dslib::File>(new dslib::RamFile(copy.get(), fontSize)), 4, -1));
    std::unique_ptr<dslib::FontOverlay> overlay(dslib::FontOverlay::construct(ref));
    if (overlay)
        exercise(*overlay, text);
    // The renderers that are not chosen by kind read the same font too.
    dslib::OamFontOverlay tiles(ref, true);
    exercise(tiles, text);
    dslib::StreamingFontOverlay streaming(ref);
    exercise(streaming, text);
    return 0;
}

std::vector<std::vector<uint8_t>> fuzzSeeds()
{
    std::vector<std::vector<uint8_t>> seeds;
    const std::string text = "Hello, world\n\x05" "centred\x01\x03 and long words";
    for (uint8_t kind : {titlekit::kFontQuads, titlekit::kFontStreaming, titlekit::kFontSprite16,
                         titlekit::kFontSprite256}) {
        titlekit::FontStyle style;
        style.kind = kind;
        titlekit::Bytes font;
        std::string error;
        if (!titlekit::writeFont(titlekit::builtinFont(style), font, &error))
            continue;
        std::vector<uint8_t> seed = {uint8_t(text.size())};
        seed.insert(seed.end(), text.begin(), text.end());
        seed.insert(seed.end(), font.begin(), font.end());
        seeds.push_back(seed);
        // Damaged forms: cut short, a map count past the end, the image section moved away.
        const size_t head = 1 + text.size();
        std::vector<uint8_t> bad(seed.begin(), seed.begin() + head + font.size() / 3);
        seeds.push_back(bad);
        bad = seed;
        bad[head + 13] = 0xFF;
        seeds.push_back(bad);
        bad = seed;
        bad[head + 7] = 0x40;
        seeds.push_back(bad);
    }
    seeds.push_back({0});
    return seeds;
}
