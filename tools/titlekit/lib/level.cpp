#include "titlekit/level.h"

#include <cmath>

namespace titlekit {

LevelSegment segmentBetween(int x0, int y0, int x1, int y1, uint8_t type, uint8_t flags) {
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    const double length = std::sqrt(dx * dx + dy * dy);
    LevelSegment s;
    s.centerX = int32_t(std::lround((x0 + x1) * 2048.0));
    s.centerY = int32_t(std::lround((y0 + y1) * 2048.0));
    s.dirX = length > 0 ? int32_t(std::lround(dx / length * 4096.0)) : 0;
    s.dirY = length > 0 ? int32_t(std::lround(dy / length * 4096.0)) : 0;
    s.halfLength = int32_t(std::lround(length * 2048.0));
    s.type = type;
    s.flags = flags;
    return s;
}

void writeLevel(const LevelDescription& level, BlobBuilder& out) {
    out.u8(0);
    out.u8(level.mainPriority);
    out.u16(level.width);
    out.u16(level.height);
    out.u16(uint16_t(level.spawnGroups.size()));
    const uint32_t groupsField = out.u32(0);
    out.u32(0);  // background layers: none
    const uint32_t collisionField = out.u32(0);

    if (!level.spawnGroups.empty()) {
        out.patchU32(groupsField, out.size());
        out.relocate(groupsField);
        std::vector<uint32_t> recordFields;
        for (const auto& group : level.spawnGroups) {
            out.u32(uint32_t(group.size()));
            recordFields.push_back(out.u32(0));
        }
        for (size_t g = 0; g < level.spawnGroups.size(); ++g) {
            const auto& group = level.spawnGroups[g];
            if (group.empty()) continue;
            out.patchU32(recordFields[g], out.size());
            out.relocate(recordFields[g]);
            std::vector<uint32_t> paramFields;
            for (const LevelSpawn& spawn : group) {
                out.u32(spawn.type);
                out.u32(uint32_t(spawn.x));
                out.u32(uint32_t(spawn.y));
                paramFields.push_back(out.u32(0));
            }
            for (size_t i = 0; i < group.size(); ++i) {
                const LevelSpawn& spawn = group[i];
                if (spawn.params.empty()) continue;
                out.patchU32(paramFields[i], out.size());
                out.relocate(paramFields[i]);
                std::vector<uint32_t> textFields;
                for (size_t p = 0; p < spawn.params.size(); ++p) textFields.push_back(out.offsetField(0));
                for (size_t p = 0; p < spawn.params.size(); ++p) out.patchU32(textFields[p], out.text(spawn.params[p]));
                out.align(4);
            }
        }
    }

    if (level.hasCollision) {
        out.patchU32(collisionField, out.size());
        out.relocate(collisionField);
        out.u16(uint16_t(level.segments.size()));
        out.u16(0);
        const uint32_t vectorsField = out.u32(0);
        if (!level.segments.empty()) {
            out.patchU32(vectorsField, out.size());
            out.relocate(vectorsField);
        }
        for (const LevelSegment& s : level.segments) {
            out.u32(uint32_t(s.centerX));
            out.u32(uint32_t(s.centerY));
            out.u32(uint32_t(s.dirX));
            out.u32(uint32_t(s.dirY));
            out.u32(uint32_t(s.halfLength));
            out.u32(0);
            out.u8(s.type);
            out.u8(s.flags);
            out.u16(0);
        }
    }
}

std::vector<uint8_t> buildLevel(const LevelDescription& level, std::string& error) {
    BlobBuilder builder;
    writeLevel(level, builder);
    return builder.build(error);
}

}  // namespace titlekit
