// Loading of the navigation mesh from its text, the derived structure (neighbours, islands, the
// wall-edge quadtree, the face grid) and the point and face queries built on it.
#include "dslib/navigation/NavMesh.h"

#include "NavFixed.h"
#include "dslib/core/GlobalTable.h"
#include "dslib/core/math/Math.h"
#include "dslib/navigation/QuadTree.h"
#include "dslib/resource/BinaryResourceData.h"
#include "dslib/resource/ResourceManager.h"
#include "sdk/os.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <deque>
#include <unordered_map>

namespace dslib {

using namespace nav;

struct NavMesh::ParsedFace {
    std::vector<uint16_t> indices;
    NavMeshFace::TerrainType terrain;
};

namespace {

// Coordinates are held below 2^29 raw (131072.0) so that differences, squared lengths and the
// quadtree's margins stay inside their integer types.
constexpr double kCoordinateLimit = 536870912.0;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The decimal number at p, read up to the first character that cannot continue it. Blanks or the
// end of the line read as 0 (texture-coordinate lines have two numbers); anything else that does
// not start a number, and a number too large to hold, is damage.
bool readCoordinate(const char* p, const char* end, int32_t& raw)
{
    while (p < end && isBlank(*p)) {
        ++p;
    }
    raw = 0;
    if (p == end) {
        return true;
    }
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    // from_chars would also take "inf" and "nan": a number starts with a digit or a point and a digit.
    const char* first = p < end && *p == '.' ? p + 1 : p;
    if (first >= end || !isDigit(*first)) {
        return false;
    }
    double value = 0;
    const std::from_chars_result read = std::from_chars(p, end, value, std::chars_format::general);
    if (read.ec != std::errc()) {
        return false;
    }
    const double scaled = (negative ? -value : value) * 4096.0;
    if (!(scaled > -kCoordinateLimit && scaled < kCoordinateLimit)) {
        return false;
    }
    // Halves go away from zero.
    raw = static_cast<int32_t>(scaled > 0 ? scaled + 0.5 : scaled - 0.5);
    return true;
}

// A face reference: the digits up to the first non-digit (so 7/3/2 reads 7); 0 when there are none.
// Values past the largest index are clamped to one past it, which the caller rejects.
uint32_t readReference(const char* p, const char* end)
{
    uint32_t value = 0;
    for (; p < end && isDigit(*p); ++p) {
        value = std::min<uint32_t>(value * 10 + uint32_t(*p - '0'), 0x10001u);
    }
    return value;
}

const char* findSpace(const char* p, const char* end)
{
    const void* space = p < end ? std::memchr(p, ' ', size_t(end - p)) : nullptr;
    return static_cast<const char*>(space);
}

NavMeshFace::TerrainType terrainNamed(const char* name, const char* end)
{
    const size_t length = size_t(end - name);
    const auto is = [&](const char* text) { return length == std::strlen(text) && std::memcmp(name, text, length) == 0; };
    if (is("water")) {
        return NavMeshFace::TERRAIN_WATER;
    }
    if (is("vert")) {
        return NavMeshFace::TERRAIN_VERTICAL;
    }
    return NavMeshFace::TERRAIN_LAND;
}

// 64-bit products of wrapped 32-bit differences, summed without overflow.
int64_t crossXZ(const basic_uVector<int>& p, const basic_uVector<int>& a, const basic_uVector<int>& b)
{
    const int64_t px = wrap32(int64_t(p.x) - a.x);
    const int64_t pz = wrap32(int64_t(p.z) - a.z);
    const int64_t ex = wrap32(int64_t(a.x) - b.x);
    const int64_t ez = wrap32(int64_t(b.z) - a.z);
    return static_cast<int64_t>(static_cast<uint64_t>(px * ez) + static_cast<uint64_t>(ex * pz));
}

}  // namespace

NavMesh::NavMesh(const char* begin, const char* end) { loadMeshData(begin, end); }

NavMesh::NavMesh(const std::string& name) { loadMesh(name); }

NavMesh::~NavMesh()
{
    for (NavMeshCollisionCircle* circle : collisionCircles) {
        delete circle;
    }
    clear();
}

// Circles stay registered across a reload: their owners hold them.
void NavMesh::clear()
{
    delete quadTree;
    quadTree = nullptr;
    faceGrid.clear();
    faces.clear();
    meshEdges.clear();
    vertices.clear();
    jumpGraph.clear();
    intersections.clear();
    faceStore.clear();
    edgeStore.clear();
    cellWidth = X<int, 12u>();
    cellDepth = X<int, 12u>();
    loaded = false;
}

void NavMesh::loadMesh(const std::string& name)
{
    const std::string path = name + ".obj";
    ResourceRef<BinaryResourceData, 1> resource;
    if (ResourceManager* resources = theDSLib.m_pResourceManager) {
        resource = resources->getNonSafe(path);
    }
    const BinaryResourceData* data = resource.getData();
    if (data == nullptr || data->data() == nullptr) {
        OSi_Printf("NavMesh: %s is missing\n", path.c_str());
        loadMeshData(nullptr, nullptr);
        loaded = false;
        return;
    }
    // The data's own size: the resource's total size also counts its bookkeeping.
    const char* text = reinterpret_cast<const char*>(data->data());
    loadMeshData(text, text + data->size());
    if (!loaded) {
        OSi_Printf("NavMesh: %s is damaged, treated as missing\n", path.c_str());
    }
}

void NavMesh::loadMeshData(const char* begin, const char* end)
{
    clear();
    std::vector<ParsedFace> parsed;
    const char* fault = nullptr;
    if (begin != nullptr && end != nullptr && begin <= end && !parse(begin, end, parsed, fault)) {
        OSi_Printf("NavMesh: %s; the mesh is left empty\n", fault);
        vertices.clear();
        parsed.clear();
    } else {
        loaded = true;
    }
    build(parsed);
}

bool NavMesh::parse(const char* begin, const char* end, std::vector<ParsedFace>& parsed, const char*& fault)
{
    NavMeshFace::TerrainType terrain = NavMeshFace::TERRAIN_LAND;
    for (const char* line = begin; line < end;) {
        const char* next = static_cast<const char*>(std::memchr(line, '\n', size_t(end - line)));
        const char* stop = next != nullptr ? next : end;
        const size_t length = size_t(stop - line);
        if (length > 0 && line[0] == 'v') {
            int32_t x = 0, y = 0, z = 0;
            const char* ySpace = length > 3 ? findSpace(line + 3, stop) : nullptr;
            const char* zSpace = ySpace != nullptr ? findSpace(ySpace + 1, stop) : nullptr;
            if (!(length <= 3 || readCoordinate(line + 3, stop, x)) ||
                !(ySpace == nullptr || readCoordinate(ySpace + 1, stop, y)) ||
                !(zSpace == nullptr || readCoordinate(zSpace + 1, stop, z))) {
                fault = "a vertex line holds something that is not a number, or a number too large";
                return false;
            }
            vertices.push_back(basic_uVector<int>(x, y, z));
        } else if (length > 0 && line[0] == 'f') {
            ParsedFace face{{}, terrain};
            std::vector<uint32_t> references;
            for (const char* p = length >= 2 ? line + 2 : stop; length >= 2 && p <= stop;) {
                references.push_back(readReference(p, stop));
                const char* space = findSpace(p, stop);
                if (space == nullptr) {
                    break;
                }
                p = space + 1;
            }
            // A trailing space leaves a last reference that reads 0.
            if (!references.empty() && references.back() == 0) {
                references.pop_back();
            }
            if (references.size() < 3) {
                fault = "a face has fewer than three vertices";
                return false;
            }
            for (uint32_t reference : references) {
                // Checked against the largest index a face can hold here, against the vertices read
                // once the whole text is in.
                if (reference == 0 || reference > 0x10000u) {
                    fault = "a face names a vertex that does not exist";
                    return false;
                }
                face.indices.push_back(uint16_t(reference - 1));
            }
            parsed.push_back(std::move(face));
        } else if (length >= 6 && std::memcmp(line, "usemtl", 6) == 0) {
            terrain = terrainNamed(length > 7 ? line + 7 : stop, stop);
        }
        line = next != nullptr ? next + 1 : end;
    }
    for (const ParsedFace& face : parsed) {
        for (uint16_t index : face.indices) {
            if (index >= vertices.size()) {
                fault = "a face names a vertex that does not exist";
                return false;
            }
        }
    }
    return true;
}

void NavMesh::build(std::vector<ParsedFace>& parsed)
{
    size_t edgeCount = 0;
    for (const ParsedFace& face : parsed) {
        edgeCount += face.indices.size();
    }
    // Reserved in full: the faces and edges never move once linked.
    faceStore.reserve(parsed.size());
    edgeStore.reserve(edgeCount);
    faces.reserve(parsed.size());
    meshEdges.reserve(edgeCount);
    for (ParsedFace& source : parsed) {
        faceStore.emplace_back();
        NavMeshFace* face = &faceStore.back();
        face->terrain = source.terrain;
        face->vertexIndices = std::move(source.indices);
        faces.push_back(face);
        const std::vector<uint16_t>& index = face->vertexIndices;
        for (size_t i = 0; i < index.size(); ++i) {
            edgeStore.emplace_back(index[i], index[(i + 1) % index.size()], face);
            face->faceEdges.push_back(&edgeStore.back());
            meshEdges.push_back(&edgeStore.back());
        }
    }
    linkNeighbours();
    computeIslands();
    buildQuadTree();
    buildSpatialIndex();
}

// Each new face is linked with every earlier edge running the other way along one of its sides; an
// edge ends up facing the last such face before or after its own. Found through a table of sides
// instead of comparing every pair, which would make a large text a hang.
void NavMesh::linkNeighbours()
{
    std::unordered_map<uint32_t, std::vector<uint32_t>> bySide;
    for (uint32_t i = 0; i < meshEdges.size(); ++i) {
        bySide[uint32_t(meshEdges[i]->from) << 16 | meshEdges[i]->to].push_back(i);
    }
    const NavMeshEdge* base = edgeStore.data();
    for (NavMeshEdge* edge : meshEdges) {
        const auto found = bySide.find(uint32_t(edge->to) << 16 | edge->from);
        if (found == bySide.end()) {
            continue;
        }
        const std::vector<uint32_t>& reverse = found->second;
        const uint32_t ownFirst = uint32_t(edge->face->faceEdges.front() - base);
        const uint32_t ownEnd = ownFirst + uint32_t(edge->face->faceEdges.size());
        // The face's own edges are never linked with each other.
        if (reverse.back() >= ownEnd) {
            edge->neighbour = meshEdges[reverse.back()]->face;
        } else {
            const auto own = std::lower_bound(reverse.begin(), reverse.end(), ownFirst);
            if (own != reverse.begin()) {
                edge->neighbour = meshEdges[*(own - 1)]->face;
            }
        }
    }
}

void NavMesh::computeIslands()
{
    uint8_t number = 1;
    for (NavMeshFace* face : faces) {
        // Island numbers are 8-bit and 0 means none: islands past the 255th stay unnumbered.
        if (number == 0) {
            break;
        }
        if (face->island == 0 && face->terrain != NavMeshFace::TERRAIN_VERTICAL) {
            computeIslandsHelper(face, number);
            ++number;
        }
    }
}

void NavMesh::computeIslandsHelper(NavMeshFace* start, uint8_t number)
{
    std::deque<NavMeshFace*> queue{start};
    while (!queue.empty()) {
        NavMeshFace* face = queue.front();
        queue.pop_front();
        // A face queued twice is numbered by its first turn; the second would add nothing.
        if (face->island != 0) {
            continue;
        }
        face->island = number;
        for (const NavMeshEdge* edge : face->faceEdges) {
            NavMeshFace* across = edge->neighbour;
            if (across != nullptr && across->island == 0 && across->terrain == face->terrain) {
                queue.push_back(across);
            }
        }
    }
}

bool NavMesh::isWallEdge(const NavMeshEdge* edge) const
{
    return edge->neighbour == nullptr || edge->neighbour->terrain == NavMeshFace::TERRAIN_VERTICAL;
}

void NavMesh::buildQuadTree()
{
    std::vector<NavMeshEdge*> walls;
    for (NavMeshEdge* edge : meshEdges) {
        if (isWallEdge(edge)) {
            walls.push_back(edge);
        }
    }
    delete quadTree;
    quadTree = new QuadTree();
    quadTree->buildTree(vertices, walls);
}

void NavMesh::buildSpatialIndex()
{
    faceGrid.assign(kGridSize, std::vector<std::vector<NavMeshFace*>>(kGridSize));
    const basic_uBox<int> bounds = getMeshBounds();
    cellWidth = X<int, 12u>::fromRaw(wrap32((int64_t(bounds.maxX) - bounds.minX) / kGridSize));
    cellDepth = X<int, 12u>::fromRaw(wrap32((int64_t(bounds.maxZ) - bounds.minZ) / kGridSize));
    if (cellWidth.raw <= 0 || cellDepth.raw <= 0) {
        return;
    }
    const auto cellOf = [](int32_t v, int32_t origin, int32_t size) {
        return floorDiv(int64_t(v) - origin, size);
    };
    for (NavMeshFace* face : faces) {
        const basic_uBox<int> box = faceToAABB(face);
        // Faces reaching past the bounds (possible when walls do not enclose the mesh) are filed in
        // the cells the grid has, never in cells past its ends.
        const int64_t firstColumn = std::max<int64_t>(0, cellOf(box.minX, bounds.minX, cellWidth.raw));
        const int64_t lastColumn = std::min<int64_t>(kGridSize - 1, cellOf(box.maxX, bounds.minX, cellWidth.raw));
        const int64_t firstRow = std::max<int64_t>(0, cellOf(box.minZ, bounds.minZ, cellDepth.raw));
        const int64_t lastRow = std::min<int64_t>(kGridSize - 1, cellOf(box.maxZ, bounds.minZ, cellDepth.raw));
        for (int64_t c = firstColumn; c <= lastColumn; ++c) {
            for (int64_t r = firstRow; r <= lastRow; ++r) {
                const int32_t minX = wrap32(bounds.minX + c * cellWidth.raw);
                const int32_t minZ = wrap32(bounds.minZ + r * cellDepth.raw);
                const basic_uBox<int> cell(minX, 0, minZ, wrap32(int64_t(minX) + cellWidth.raw), 0,
                                           wrap32(int64_t(minZ) + cellDepth.raw));
                bool touches = false;
                for (uint16_t index : face->vertexIndices) {
                    const basic_uVector<int>& v = vertices[index];
                    touches = touches || (v.x >= cell.minX && v.x <= cell.maxX && v.z >= cell.minZ && v.z <= cell.maxZ);
                }
                const basic_uVector<int> corners[4] = {
                    basic_uVector<int>(cell.minX, 0, cell.minZ), basic_uVector<int>(cell.maxX, 0, cell.minZ),
                    basic_uVector<int>(cell.minX, 0, cell.maxZ), basic_uVector<int>(cell.maxX, 0, cell.maxZ)};
                for (const basic_uVector<int>& corner : corners) {
                    touches = touches || doesFaceContainPoint(face, corner);
                }
                // Edges are tested on the ground plane like the cells: a sloping edge tested with its
                // heights could miss a cell it passes over.
                for (const NavMeshEdge* edge : face->faceEdges) {
                    touches = touches ||
                              QuadTree::intersectBoxSegment(cell, ground(vertices[edge->from]), ground(vertices[edge->to]));
                }
                if (touches) {
                    faceGrid[size_t(c)][size_t(r)].push_back(face);
                }
            }
        }
    }
}

NavMeshFace* NavMesh::faceContainingPoint(const basic_uVector<int>& p) const
{
    if (faceGrid.size() != kGridSize || cellWidth.raw <= 0 || cellDepth.raw <= 0) {
        return nullptr;
    }
    const basic_uBox<int> bounds = getMeshBounds();
    const int64_t column = floorDiv(int64_t(p.x) - bounds.minX, cellWidth.raw);
    const int64_t row = floorDiv(int64_t(p.z) - bounds.minZ, cellDepth.raw);
    if (column < 0 || column >= kGridSize || row < 0 || row >= kGridSize) {
        return nullptr;
    }
    for (NavMeshFace* face : faceGrid[size_t(column)][size_t(row)]) {
        if (doesFaceContainPoint(face, p)) {
            return face;
        }
    }
    return nullptr;
}

bool NavMesh::doesFaceContainPoint(const NavMeshFace* face, const basic_uVector<int>& p) const
{
    if (face == nullptr) {
        return false;
    }
    const std::vector<uint16_t>& index = face->vertexIndices;
    for (size_t i = 0; i < index.size(); ++i) {
        // The closing edge (last vertex to first) comes first.
        const basic_uVector<int>& a = vertices[index[(i + index.size() - 1) % index.size()]];
        const basic_uVector<int>& b = vertices[index[i]];
        if (crossXZ(p, a, b) < 0) {
            return false;
        }
    }
    return true;
}

bool NavMesh::checkFaceWinding(const NavMeshFace* face) const
{
    if (face == nullptr || face->vertexIndices.empty()) {
        return false;
    }
    basic_uVector<int> sum;
    for (uint16_t index : face->vertexIndices) {
        sum += vertices[index];
    }
    // The 20.12 reciprocal of the count, 1.0 / n.
    const X<int, 12u> reciprocal = X<int, 12u>::fromRaw(int32_t(kOne / int64_t(face->vertexIndices.size())));
    return doesFaceContainPoint(face, sum * reciprocal);
}

int NavMesh::getHeightOfFace(const NavMeshFace* face, bool& failed) const
{
    failed = face == nullptr || face->vertexIndices.empty();
    return failed ? 0 : vertices[face->vertexIndices.front()].y;
}

basic_uBox<int> NavMesh::faceToAABB(const NavMeshFace* face) const
{
    basic_uBox<int> box;
    if (face == nullptr || face->vertexIndices.empty()) {
        return box;
    }
    const basic_uVector<int>& first = vertices[face->vertexIndices.front()];
    box.minX = box.maxX = first.x;
    box.minZ = box.maxZ = first.z;
    for (uint16_t index : face->vertexIndices) {
        const basic_uVector<int>& v = vertices[index];
        box.minX = std::min(box.minX, v.x);
        box.maxX = std::max(box.maxX, v.x);
        box.minZ = std::min(box.minZ, v.z);
        box.maxZ = std::max(box.maxZ, v.z);
    }
    return box;
}

basic_uBox<int> NavMesh::getMeshBounds() const
{
    return quadTree != nullptr ? quadTree->getTreeBounds() : basic_uBox<int>();
}

namespace {

// A random face that the test accepts, or null when none does: picking at random alone would never
// end on a mesh without such a face. After many misses the first accepted face is taken, so the
// pick ends whatever the random sequence.
template <class Accepts>
const NavMeshFace* pickFace(const std::vector<NavMeshFace*>& faces, Accepts accepts)
{
    const auto first = std::find_if(faces.begin(), faces.end(), accepts);
    if (first == faces.end()) {
        return nullptr;
    }
    for (size_t tries = 0; tries < 64 * faces.size(); ++tries) {
        const NavMeshFace* face = faces[size_t(Math::rand(unsigned(faces.size())))];
        if (accepts(face)) {
            return face;
        }
    }
    return *first;
}

}  // namespace

basic_uVector<int> NavMesh::getRandomPoint() const
{
    return randomPointInFace(
        pickFace(faces, [](const NavMeshFace* f) { return f->terrain != NavMeshFace::TERRAIN_VERTICAL; }));
}

basic_uVector<int> NavMesh::getRandomPointInTerrain(NavMeshFace::TerrainType terrain) const
{
    return randomPointInFace(pickFace(faces, [terrain](const NavMeshFace* f) { return f->terrain == terrain; }));
}

basic_uVector<int> NavMesh::randomPointInFace(const NavMeshFace* face) const
{
    basic_uVector<int> point;
    if (face == nullptr || face->vertexIndices.empty()) {
        return point;
    }
    const size_t n = face->vertexIndices.size();
    std::vector<int64_t> weights(n);
    int64_t total = 0;
    for (int64_t& w : weights) {
        w = int64_t(Math::rand(2147483647u)) * kOne / 2147483647;
        total += w;
    }
    for (size_t i = 0; i < n; ++i) {
        // Every draw 0: the vertices weigh alike instead of dividing by zero.
        const int32_t weight = wrap32(total != 0 ? weights[i] * kOne / total : kOne / int64_t(n));
        point += vertices[face->vertexIndices[i]] * X<int, 12u>::fromRaw(weight);
    }
    return point;
}

NavMeshFace* NavMesh::getFaceInHalfSpace(const basic_uVector<int>& point, const basic_uVector<int>& normal,
                                         bool all) const
{
    for (NavMeshFace* face : faces) {
        if (face->vertexIndices.empty()) {
            continue;
        }
        bool every = true;
        for (uint16_t index : face->vertexIndices) {
            // A vertex on the point has no direction and counts as not in front.
            const bool inFront = dot(unit(vertices[index] - point), normal) > 0;
            if (inFront && !all) {
                return face;
            }
            if (!inFront && all) {
                every = false;
                break;
            }
        }
        if (all && every) {
            return face;
        }
    }
    return nullptr;
}

}  // namespace dslib
