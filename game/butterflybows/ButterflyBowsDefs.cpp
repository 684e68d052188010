#include "game/butterflybows/ButterflyBowsDefs.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "dslib/core/ByteReader.h"
#include "dslib/core/GlobalTable.h"
#include "dslib/core/Utils.h"
#include "dslib/resource/BinaryResourceData.h"
#include "dslib/resource/BinaryTable.h"
#include "dslib/resource/ResourceManager.h"
#include "dslibi/dslibi.h"
#include "sdk/os.h"

namespace game {
namespace bbgdefs {

const char* const EXAMPLE_WORD = "bed";
const char* const BONUS_BOW_RSRC_PATH = "/minigames/ButterflyBow/Small_Bow_Flutter_Purple";
const char* const HAZZARD_RSRC_PATH = "/minigames/ButterflyBow/Small_Bow_Flutter";

const char* const LEVEL_TABLE_PATH = "/csv/ButterflyBowConfigData.dat";
const char* const WORD_TABLE_PATH = "/csv/ButterflyBowData.dat";

const char* const SLOT_OBJECT_PREFIX = "slotBow0";
const char* const TRANSITION_OUT_OBJECT_PREFIX = "transitionOutBow0";
const char* const BASE_PATH_TO_COLORED_BFLYS = "minigames/ButterflyBow/Colored_Bows/Bow_Flutter_";
const char* const COLORED_BFLY_NAMES[6] = {"Blue", "Green", "Orange", "Purple", "Red", "Yellow"};

const MGLoggingData s_LOGGING_QUESTION_IDS[NUM_LOGGING_QUESTION_IDS] = {
    {1, 1, 22}, {1, 2, 23}, {1, 3, 24}, {1, 4, 25},
    {2, 1, 26}, {2, 2, 27}, {2, 3, 28}, {2, 4, 29},
    {3, 1, 30}, {3, 2, 31}, {3, 3, 32},
};

BBGLevelDescr::BBGLevelDescr(ButterflyBowConfigData const* row)
{
    if (row == nullptr) {
        return;
    }
    level = row->level;
    numSubLevels = row->numSubLevels;
    numQuestions = row->numQuestions;
    numChoices = row->numChoices;
    wordGroups = dslib::Range<unsigned int>(row->firstWordGroup, row->numSubLevels);
    flag = row->flag;
}

BBGWordInfo::BBGWordInfo(ButterflyBowData const& row) : word(row.word), wordGroup(row.wordGroup)
{
    parseSoundChunk(row.soundChunk1.c_str(), soundChunk1);
    parseSoundChunk(row.soundChunk2.c_str(), soundChunk2);
    parseSoundChunk(row.soundChunk3.c_str(), soundChunk3);
}

void BBGWordInfo::parseSoundChunk(char const* text, std::string& out)
{
    if (text == nullptr) {
        return;
    }
    std::string chunk(text);
    const std::string::size_type blank = chunk.find(' ');
    if (blank != std::string::npos) {
        chunk[blank] = '_';
    }
    for (char& c : chunk) {
        c = static_cast<char>(dslib::asciiToLower(c));
    }
    out = chunk;
}

namespace {

// The row's names with their fields as the report calls them.
struct RowName {
    const char* field;
    const std::string* text;
};

std::array<RowName, 4> rowNames(ButterflyBowData const& row)
{
    return {{{"word", &row.word},
             {"sound chunk 1", &row.soundChunk1},
             {"sound chunk 2", &row.soundChunk2},
             {"sound chunk 3", &row.soundChunk3}}};
}

bool namesAPath(std::string const& text)
{
    return text.find_first_of("/\\") != std::string::npos;
}

// What the report says of the row's first name that holds a slash or backslash, or bytes that are
// not UTF-8; empty when none does. Only the first kind keeps the row out of the rounds: the second
// is played as it always was.
std::string firstFaultyName(ButterflyBowData const& row)
{
    for (const RowName& name : rowNames(row)) {
        if (namesAPath(*name.text)) {
            return std::string(name.field) + " " + dslib::quotedText(*name.text) + " names a path";
        }
        const std::string fault = dslib::notUtf8(name.field, *name.text);
        if (!fault.empty()) {
            return fault;
        }
    }
    return std::string();
}

}  // namespace

bool hasPlainNames(ButterflyBowData const& row)
{
    for (const RowName& name : rowNames(row)) {
        if (namesAPath(*name.text)) {
            OSi_Printf("ButterflyBows: the word row \"%s\" names a path and is skipped\n", row.word.c_str());
            return false;
        }
    }
    return true;
}

unsigned roundWordGroup(ButterflyBowConfigData const& row, unsigned subLevel)
{
    return row.firstWordGroup - 1 + std::min(subLevel, static_cast<unsigned>(row.numSubLevels));
}

bool operator==(dslib::Ref<BBGWordInfo> const& word, std::string const& text)
{
    if (!word || word->word.size() != text.size()) {
        return false;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        if (dslib::asciiToLower(word->word[i]) != dslib::asciiToLower(text[i])) {
            return false;
        }
    }
    return true;
}

namespace {

// A text field stops at its first NUL or at its end when it has none.
std::string textField(const uint8_t* bytes, size_t size)
{
    const void* nul = std::memchr(bytes, 0, size);
    const size_t length = nul != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - bytes) : size;
    return std::string(reinterpret_cast<const char*>(bytes), length);
}

uint16_t u16At(const uint8_t* bytes)
{
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

// Hands each whole row the file holds to read; the resource is let go on return.
template <class Row, class ReadRow>
std::vector<Row> readTable(std::string const& path, ReadRow readRow)
{
    std::vector<Row> rows;
    dslib::ResourceManager* manager = theDSLib.m_pResourceManager;
    if (manager == nullptr) {
        return rows;
    }
    const dslib::ResourceRef<dslib::BinaryResourceData, 1> resource(manager->getNonSafe(path));
    const dslib::BinaryResourceData* data = resource.getData();
    if (data == nullptr) {
        OSi_Printf("ButterflyBows: %s is missing\n", path.c_str());
        DSLIBI_ReportMissingData(DSLIBI_DATA_TABLE, path.c_str(), "not found");
        return rows;
    }
    // A file that could not be read at all was reported by its loader.
    if (data->data() == nullptr) {
        return rows;
    }
    const uint32_t count = dslib::binaryTableCount(data->data(), data->size());
    dslib::ByteReader reader(data->data(), data->size());
    reader.take(dslib::kBinaryTableHeadSize);
    dslib::checkBinaryTable(path.c_str(), data->size(), count, Row::kRowSize);
    // The rows that are whole are played with, whatever the count says.
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* row = reader.take(Row::kRowSize);
        if (row == nullptr) {
            break;
        }
        rows.push_back(readRow(row));
    }
    return rows;
}

}  // namespace

std::vector<ButterflyBowConfigData> readLevelTable(std::string const& path)
{
    return readTable<ButterflyBowConfigData>(path, [](const uint8_t* bytes) {
        ButterflyBowConfigData row;
        row.level = u16At(bytes);
        row.numSubLevels = u16At(bytes + 2);
        row.firstWordGroup = u16At(bytes + 4);
        row.numQuestions = u16At(bytes + 8);
        row.numChoices = u16At(bytes + 10);
        row.flag = bytes[12];
        return row;
    });
}

std::vector<ButterflyBowData> readWordTable(std::string const& path)
{
    const std::vector<ButterflyBowData> rows = readTable<ButterflyBowData>(path, [](const uint8_t* bytes) {
        ButterflyBowData row;
        row.wordGroup = u16At(bytes);
        row.word = textField(bytes + 2, 25);
        row.soundChunk1 = textField(bytes + 27, 16);
        row.soundChunk2 = textField(bytes + 43, 16);
        row.soundChunk3 = textField(bytes + 59, 16);
        return row;
    });
    // The table is named when it is read. The rounds refuse a row that names a path (hasPlainNames);
    // a row whose names are not UTF-8 is played as ever, and its picture and clips are not found.
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::string fault = firstFaultyName(rows[i]);
        if (!fault.empty()) {
            dslib::reportBinaryTableRow(path.c_str(), static_cast<uint32_t>(i), fault);
        }
    }
    return rows;
}

}  // namespace bbgdefs
}  // namespace game
