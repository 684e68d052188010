// Shared definitions of the phonics minigame: its constants, the records built from the level and
// word tables, and the readers of those tables.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dslib/core/Ref.h"
#include "dslib/core/math/Range.h"
#include "game/minigame/MinigameDefs.h"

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

// Menu object names: the prefix followed by the slot number from 1 (slotBow01).
extern const char* const SLOT_OBJECT_PREFIX;
extern const char* const TRANSITION_OUT_OBJECT_PREFIX;
// A word-match bow's sprite: the base path followed by one of the colour names.
extern const char* const BASE_PATH_TO_COLORED_BFLYS;
extern const char* const COLORED_BFLY_NAMES[6];
constexpr unsigned NUM_COLORED_BFLYS = 6;

// The question id reported for each level and sub-level of the word match.
constexpr unsigned NUM_LOGGING_QUESTION_IDS = 11;
extern const MGLoggingData s_LOGGING_QUESTION_IDS[NUM_LOGGING_QUESTION_IDS];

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

// Whether the word and its chunks are plain names: they name picture resources and clips, so a
// slash or backslash (a way out of the title's folders) refuses the row.
bool hasPlainNames(ButterflyBowData const& row);

// The word group a round of the row asks at the player's sub-level: sub-level 1 asks the first
// group, and sub-levels past the row's last stay on its last group (unsigned, as the rows are read).
unsigned roundWordGroup(ButterflyBowConfigData const& row, unsigned subLevel);

// Words compare as the same text ignoring letter case (A-Z against a-z only); an empty handle equals
// nothing.
bool operator==(dslib::Ref<BBGWordInfo> const& word, std::string const& text);

// The rows of a table file; a missing file gives none. Rows the file's length does not hold are
// dropped with a warning, so a count larger than the file never reads past its bytes.
std::vector<ButterflyBowConfigData> readLevelTable(std::string const& path);
std::vector<ButterflyBowData> readWordTable(std::string const& path);

}  // namespace bbgdefs
}  // namespace game
