// Helpers of the navigation tests: 20.12 values from decimals, mesh texts built face by face, and
// owners of the lists the searches return.
#pragma once

#include "dslib/navigation/NavMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace nav_test {

using dslib::basic_uVector;
using Vec = basic_uVector<int>;
using Fx = X<int, 12u>;

constexpr int kOne = 4096;

inline int fx(double v) { return static_cast<int>(std::lround(v * kOne)); }
inline Vec at(double x, double y, double z) { return Vec(fx(x), fx(y), fx(z)); }
// A point on the ground at height 0.
inline Vec ground(double x, double z) { return at(x, 0, z); }

// A mesh text written face by face; vertices at the same place are shared, so faces that meet
// along a side are linked across it. Faces are wound as the mesh expects: a rectangle goes from its
// low corner along +z first.
class MeshText {
public:
    int vertex(double x, double z, double y = 0)
    {
        const auto key = std::make_pair(std::make_pair(fx(x), fx(z)), fx(y));
        const auto found = m_indices.find(key);
        if (found != m_indices.end()) return found->second;
        char line[96];
        std::snprintf(line, sizeof line, "v  %.6f %.6f %.6f\n", x, y, z);
        m_text += line;
        return m_indices[key] = ++m_count;
    }
    MeshText& face(const std::vector<int>& references)
    {
        m_text += "f";
        for (int r : references) m_text += " " + std::to_string(r);
        m_text += "\n";
        return *this;
    }
    MeshText& rect(double x0, double z0, double x1, double z1, double y = 0)
    {
        return face({vertex(x0, z0, y), vertex(x0, z1, y), vertex(x1, z1, y), vertex(x1, z0, y)});
    }
    MeshText& material(const std::string& name)
    {
        m_text += "usemtl " + name + "\n";
        return *this;
    }
    const std::string& text() const { return m_text; }

private:
    std::string m_text;
    std::map<std::pair<std::pair<int, int>, int>, int> m_indices;
    int m_count = 0;
};

inline std::unique_ptr<dslib::NavMesh> meshOf(const std::string& text)
{
    return std::make_unique<dslib::NavMesh>(text.data(), text.data() + text.size());
}

// Owns what findPath hands back.
struct Route {
    std::list<dslib::NavPath*>* paths = nullptr;
    std::list<dslib::JumpPoint*>* jumps = nullptr;
    int code = -1;

    Route() = default;
    Route(const Route&) = delete;
    Route& operator=(const Route&) = delete;
    ~Route()
    {
        if (paths != nullptr) {
            for (dslib::NavPath* path : *paths) delete path;
            delete paths;
        }
        delete jumps;
    }
};

inline std::vector<Vec> points(const dslib::NavPath& path) { return std::vector<Vec>(path.begin(), path.end()); }

inline std::string show(const Vec& v)
{
    return "(" + std::to_string(v.x / double(kOne)) + ", " + std::to_string(v.y / double(kOne)) + ", " +
           std::to_string(v.z / double(kOne)) + ")";
}

// Within `tolerance` raw units on every axis.
inline ::testing::AssertionResult near(const Vec& actual, const Vec& expected, int tolerance = 2)
{
    if (std::abs(actual.x - expected.x) <= tolerance && std::abs(actual.y - expected.y) <= tolerance &&
        std::abs(actual.z - expected.z) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << show(actual) << " is not " << show(expected);
}

}  // namespace nav_test
