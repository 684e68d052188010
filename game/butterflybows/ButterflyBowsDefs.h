// Shared definitions of the phonics minigame: its constants, the records built from the level and
// word tables, and the readers of those tables.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dslib/core/Ref.h"
#include "dslib/core/math/Range.h"

namespace game {

// One 16-byte row of the level table.
struct ButterflyBowConfigData {
    static constexpr uint32_t kRowSize = 16;
    uint16_t level = 0;
    uint16_t numSubLevels = 0;
    uint16_t firstWordGroup = 0;
    uint16_t numQuestions = 0;
    uint16_t numChoices = 0;
    uint8_t flag = 0;
};

// One 76-byte row of the word table; the texts are cut at their NUL or at the field's end.
struct ButterflyBowData {
    static constexpr uint32_t kRowSize = 76;
    uint16_t wordGroup = 0;
    std::string word;
    std::string soundChunk1;
    std::string soundChunk2;
    std::string soundChunk3;
};

namespace bbgdefs {

extern const char* const EXAMPLE_WORD;
extern const char* const BONUS_BOW_RSRC_PATH;
extern const char* const HAZZARD_RSRC_PATH;

extern const char* const LEVEL_TABLE_PATH;
extern const char* const WORD_TABLE_PATH;

enum SoundVersionId : uint32_t {
    SOUND_VERSION_WORD = 0,
    SOUND_VERSION_CHUNKS = 1,
    SOUND_VERSION_WORD_AGAIN = 2,
};

class BBGLevelDescr {
public:
    explicit BBGLevelDescr(ButterflyBowConfigData const* row);

    uint32_t level = 0;
    uint32_t numSubLevels = 0;
    uint32_t numQuestions = 0;
    uint32_t numChoices = 0;
    dslib::Range<unsigned int> wordGroups;
    uint8_t flag = 0;
};

class BBGWordInfo {
public:
    explicit BBGWordInfo(ButterflyBowData const& row);

    // The first blank becomes '_' and capitals are lowered, as the chunk clips are named.
    static void parseSoundChunk(char const* text, std::string& out);

    std::string word;
    std::string soundChunk1;
    std::string soundChunk2;
    std::string soundChunk3;
    uint32_t wordGroup = 0;
};

// The rows of a table file; a missing file gives none. Rows the file's length does not hold are
// dropped with a warning, so a count larger than the file never reads past its bytes.
std::vector<ButterflyBowConfigData> readLevelTable(std::string const& path);
std::vector<ButterflyBowData> readWordTable(std::string const& path);

}  // namespace bbgdefs
}  // namespace game
