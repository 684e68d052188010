/*
 * Turns a row of the level configuration table into the colour requirements a round asks for.
 * loadLevelInfo reads the whole table, reports rows with bad qualifiers and picks the row for the
 * requested level. The row constructor sets up to three qualifiers and at once draws colours from
 * the save's curriculum sampler through drawColors, which hands them to setUpReqListWithColors to
 * write into the requirements. refreshColors draws again for the same qualifiers.
 */
#include "game/dressup/ODGLevelInfo.h"

#include <algorithm>

#include "dslib/resource/BinaryTable.h"
#include "game/save/Save.h"
#include "game/shell/Globals.h"
#include "sdk/os.h"

namespace game {

OrletConfigData OrletConfigData::fromBytes(const uint8_t* row)
{
    OrletConfigData data;
    // Little-endian 16-bit fields at offsets 0, 2 and 4, then one byte per qualifier at 6, 7 and
    // 8; reading byte by byte needs no alignment and does not depend on host byte order.
    data.level = static_cast<uint16_t>(row[0] | row[1] << 8);
    data.subLevel = static_cast<uint16_t>(row[2] | row[3] << 8);
    data.colorCount = static_cast<uint16_t>(row[4] | row[5] << 8);
    data.qualifier1 = row[6];
    data.qualifier2 = row[7];
    data.qualifier3 = row[8];
    return data;
}

namespace odgdefs {

ODGLevelInfo::ODGLevelInfo(const OrletConfigData* row)
    : level(row->level),
      subLevel(row->subLevel),
      colorCount(row->colorCount),
      qualifiers(3, QUALIFIER_NO_REQUIREMENT),
      requirements(3)
{
    qualifiers[0] = requirements[0].qualifier = static_cast<ColorQualifier>(row->qualifier1);
    // The third qualifier is read only after a second, so a missing second ends the list and
    // reqCount is 1 to 3. Colours stay COLOR_NONE until drawColors.
    unsigned reqCount = 1;
    if (row->qualifier2 != QUALIFIER_NO_REQUIREMENT) {
        qualifiers[1] = requirements[1].qualifier = static_cast<ColorQualifier>(row->qualifier2);
        reqCount = 2;
        if (row->qualifier3 != QUALIFIER_NO_REQUIREMENT) {
            qualifiers[2] = requirements[2].qualifier = static_cast<ColorQualifier>(row->qualifier3);
            reqCount = 3;
        }
    }
    drawColors(reqCount);
}

ODGLevelInfo::ODGLevelInfo(std::vector<ColorRequirement>& requirements_, unsigned colorCount_, unsigned level_,
                           unsigned subLevel_)
    : level(static_cast<uint16_t>(level_)),
      subLevel(static_cast<uint16_t>(subLevel_)),
      colorCount(static_cast<uint16_t>(colorCount_))
{
    // Takes the caller's requirements by swap, leaving the caller's vector empty; qualifiers stays
    // empty, so refreshColors does nothing for this object.
    requirements.swap(requirements_);
}

unsigned ODGLevelInfo::colorsToRequest(unsigned reqCount, unsigned colorCount)
{
    if (reqCount == 1) {
        // Examples: one requirement asks for colorCount + 1 colours, capped at 4 (colorCount 2
        // gives 3, 5 gives 4). Two requirements ask for colorCount when it is 2 to 4, 2 when it is
        // 0, else 5. Three requirements ask for 3.
        return colorCount == 0 ? 1 : std::min(colorCount + 1, 4u);
    }
    if (reqCount == 2) {
        if (colorCount == 0) {
            return 2;
        }
        return colorCount >= 2 && colorCount <= 4 ? colorCount : 5;
    }
    return 3;
}

void ODGLevelInfo::drawColors(unsigned reqCount)
{
    std::vector<unsigned> colors;
    // Without a save no colours are drawn, and setUpReqListWithColors leaves the requirements as
    // they were.
    if (save::Save* save = the.m_pSave) {
        save->requestRandColorSampleForODCurriculum(static_cast<int>(colorsToRequest(reqCount, colorCount)), colors);
    }
    setUpReqListWithColors(colors);
}

void ODGLevelInfo::refreshColors()
{
    // The other constructor keeps no qualifiers to draw for.
    if (qualifiers.size() < 3) {
        return;
    }
    unsigned reqCount = 3;
    if (qualifiers[1] == QUALIFIER_NO_REQUIREMENT) {
        reqCount = 1;
    } else if (qualifiers[2] == QUALIFIER_NO_REQUIREMENT) {
        reqCount = 2;
    }
    drawColors(reqCount);
}

void ODGLevelInfo::setUpReqListWithColors(std::vector<unsigned>& colors)
{
    if (colors.empty()) {
        return;
    }
    // At most three colours are used, one per requirement slot.
    if (colors.size() > 3) {
        colors.resize(3);
    }
    unsigned extras = 0;
    for (size_t i = 0; i < colors.size() && i < requirements.size(); ++i) {
        if (requirements[i].qualifier == QUALIFIER_NO_REQUIREMENT) {
            // An empty slot becomes an extra colour only while fewer than colorCount extras have
            // been given. Example: qualifiers ALL, none, none with colorCount 1 and colours pink,
            // blue give slot 0 ALL pink and slot 1 EXTRA_COLOR blue.
            if (colorCount == 0 || extras == colorCount) {
                break;
            }
            requirements[i].qualifier = QUALIFIER_EXTRA_COLOR;
            ++extras;
        }
        requirements[i].color = static_cast<ColorId>(colors[i]);
    }
}

namespace {

// The first requirement always exists (qualifier 0 to 2); the others may also be 3, none. The
// request speaker stops at any other qualifier and the colour rules pass over it.
std::string qualifierFault(const OrletConfigData& row)
{
    if (row.qualifier1 > QUALIFIER_NONE_OF) {
        return dslib::isOutside("first qualifier", row.qualifier1, QUALIFIER_ALL, QUALIFIER_NONE_OF);
    }
    if (row.qualifier2 > QUALIFIER_NO_REQUIREMENT) {
        return dslib::isOutside("second qualifier", row.qualifier2, QUALIFIER_ALL, QUALIFIER_NO_REQUIREMENT);
    }
    // The third is read only after a second.
    if (row.qualifier2 != QUALIFIER_NO_REQUIREMENT && row.qualifier3 > QUALIFIER_NO_REQUIREMENT) {
        return dslib::isOutside("third qualifier", row.qualifier3, QUALIFIER_ALL, QUALIFIER_NO_REQUIREMENT);
    }
    return std::string();
}

}  // namespace

dslib::Ref<ODGLevelInfo> loadLevelInfo(unsigned level, unsigned subLevel)
{
    std::vector<uint8_t> bytes;
    uint32_t count = 0;
    // A table that cannot be read or has no rows gives an empty Ref.
    if (!readTableRows(ODG_LEVEL_INFO_FILE, OrletConfigData::kRowSize, bytes, count) || count == 0) {
        return {};
    }
    // Level and sub-level are capped separately by the last row: a table ending at (3, 3) turns a
    // request for (5, 1) into (3, 1).
    const OrletConfigData last = OrletConfigData::fromBytes(&bytes[(count - 1) * OrletConfigData::kRowSize]);
    const unsigned wantedLevel = std::min(level, static_cast<unsigned>(last.level));
    const unsigned wantedSubLevel = std::min(subLevel, static_cast<unsigned>(last.subLevel));
    // A table without the capped pair falls back to its last row rather than reading past the end.
    OrletConfigData chosen = last;
    bool found = false;
    // Every row is checked and reported, but only the first matching row is taken.
    for (uint32_t i = 0; i < count; ++i) {
        const OrletConfigData row = OrletConfigData::fromBytes(&bytes[i * OrletConfigData::kRowSize]);
        const std::string fault = qualifierFault(row);
        if (!fault.empty()) {
            dslib::reportBinaryTableRow(ODG_LEVEL_INFO_FILE, i, fault);
        }
        if (!found && row.level == wantedLevel && row.subLevel == wantedSubLevel) {
            chosen = row;
            found = true;
        }
    }
    // The constructor draws the round's colours straight away.
    return dslib::Ref<ODGLevelInfo>(new ODGLevelInfo(&chosen));
}

}  // namespace odgdefs
}  // namespace game
