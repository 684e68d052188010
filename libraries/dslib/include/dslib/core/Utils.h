// Small shared utilities: the engine's string hash, number and text conversions, start-up steps.
#pragma once

#include <cstdint>
#include <string>

namespace dslib {

class BillboardNewSprite;

// The engine's name hash (keys of JSON members, resource cache slots, game tables).
uint32_t generateHash(const std::string& text);
// The same hash of the n bytes at text, which need no terminator.
uint32_t generateHash(const char* text, std::size_t n);

// Decimal text of n, with leading zeros so that a non-negative n fills width characters.
std::string num2string(int n, int width);

// 'a' to 'z' become 'A' to 'Z'; every other value is returned unchanged (no locale).
int asciiToUpper(int c);
// 'A' to 'Z' become 'a' to 'z'; every other value is returned unchanged (no locale).
int asciiToLower(int c);

// UTF-8 to 16-bit code units, one per wide character; three typographic quotes fold to ASCII.
std::wstring utf8ToWstring(const std::string& text);
// Each byte becomes one wide character (no decoding).
std::wstring stringToWstring(const std::string& text);
std::wstring stringToWstring(const char* text);
// Each wide character keeps its low 8 bits.
std::string wstringToString(const std::wstring& text);
std::string wstringToString(const wchar_t* text);

// 15-bit colours (red in the low bits) to grey, in place.
void convertPaletteToGrayscale(unsigned short* colours, unsigned count);
// Always null on this platform.
void* calculatePaletteDest(BillboardNewSprite* sprite);

// Does nothing on this platform (there is no video memory to clear).
void clearVRAM(bool);
// First start-up step: debug stream, tick counter, CRC table, tablet detection.
void startup(unsigned debugStreamValue);
// Second start-up step: interrupts, CRC table, version block, the table's core managers.
void initCommon();

}  // namespace dslib

// Set by startup when the device is the tablet model (a 480-pixel-wide screen).
extern bool g_isPimlox;
