// Regions of 3D space in 20.12 fixed point that particle sources sample and actions test: a point
// gives a constant, a segment a value spread between two ends, a box or disc a spread over two or
// three axes. The Bound kinds read a vector, box or object held elsewhere on every call, so they
// follow it; that referent must outlive the domain. All arithmetic is integer.
#pragma once

#include <string>
#include <vector>

#include "dslib/core/Ref.h"
#include "dslib/core/math/Box.h"
#include "dslib/core/math/Vector.h"

namespace dslib {

class Object;
class PropertyManager;

namespace particle {

class Domain {
public:
    Domain() = default;
    virtual ~Domain() = default;
    Domain(const Domain&) = delete;
    Domain& operator=(const Domain&) = delete;

    virtual bool contains(const basic_uVector<int>& p) const = 0;
    virtual basic_uVector<int> pointNearest(const basic_uVector<int>& p) const = 0;
    virtual basic_uVector<int> generate() const = 0;
    // Debug drawing through the engine's line and quad primitives.
    virtual void draw() const = 0;
    virtual void addProperties(PropertyManager& manager, const std::string& prefix) = 0;
    // The domain's measure as a 20.12 value; a union weights its members by it.
    virtual int size() const = 0;
    // How many dimensions the domain spans, 0 to 3.
    virtual int dimensions() const = 0;
};

class Point : public Domain {
public:
    explicit Point(const basic_uVector<int>& p) : point(p) {}
    Point(int x, int y, int z) : point(x, y, z) {}

    // A new point at (1.0, 0, 0), which a source reads as a set flag.
    static Ref<Domain> One();
    static Ref<Domain> True();
    // A new point at the origin.
    static Ref<Domain> Zero();
    static Ref<Domain> False();

    bool contains(const basic_uVector<int>& p) const override;
    basic_uVector<int> pointNearest(const basic_uVector<int>& p) const override;
    basic_uVector<int> generate() const override;
    void draw() const override;
    void addProperties(PropertyManager&, const std::string&) override {}
    int size() const override { return 0; }
    int dimensions() const override { return 0; }

    basic_uVector<int> point;
};

class BoundPoint : public Domain {
public:
    explicit BoundPoint(basic_uVector<int>& p) : boundPoint(p) {}

    bool contains(const basic_uVector<int>& p) const override;
    basic_uVector<int> pointNearest(const basic_uVector<int>& p) const override;
    basic_uVector<int> generate() const override;
    void draw() const override;
    void addProperties(PropertyManager&, const std::string&) override {}
    int size() const override { return 0; }
    int dimensions() const override { return 0; }

    basic_uVector<int>& boundPoint;
};

// Coinciding ends make a segment of length 0 with no direction: it behaves as its start point.
class LineSegment : public Domain {
public:
    LineSegment(int x0, int x1);
    LineSegment(int x0, int y0, int x1, int y1);
    LineSegment(int x0, int y0, int z0, int x1, int y1, int z1);
    LineSegment(const basic_uVector<int>& start, const basic_uVector<int>& end);

    void setPosition(int x0, int y0, int x1, int y1);
    // Only x and y of each end are used.
    void setPosition(basic_sVector<int> start, basic_sVector<int> end);
    void setPosition(int x0, int y0, int z0, int x1, int y1, int z1);

    bool contains(const basic_uVector<int>& p) const override;
    basic_uVector<int> pointNearest(const basic_uVector<int>& p) const override;
    basic_uVector<int> generate() const override;
    void draw() const override;
    void addProperties(PropertyManager&, const std::string&) override {}
    int size() const override { return length; }
    int dimensions() const override { return 1; }

    basic_uVector<int> start;
    basic_uVector<int> direction;
    int length = 0;

private:
    void build(const basic_uVector<int>& from, const basic_uVector<int>& to);
};

class AABox : public Domain {
public:
    explicit AABox(const basic_uBox<int>& box);

    bool contains(const basic_uVector<int>& p) const override;
    basic_uVector<int> pointNearest(const basic_uVector<int>& p) const override;
    basic_uVector<int> generate() const override;
    void draw() const override;
    void addProperties(PropertyManager&, const std::string&) override {}
    int size() const override;
    int dimensions() const override;

    basic_uVector<int> center;
    basic_uVector<int> halfExtents;
};

class BoundAABox : public Domain {
public:
    explicit BoundAABox(const basic_uBox<int>& box) : boundBox(box) {}

    bool contains(const basic_uVector<int>& p) const override;
    basic_uVector<int> pointNearest(const basic_uVector<int>& p) const override;
    basic_uVector<int> generate() const override;
    void draw() const override;
    void addProperties(PropertyManager&, const std::string&) override {}
    int size() const override;
    int dimensions() const override;

    const basic_uBox<int>& boundBox;
};

// A ring in the plane through the centre across the normal. Generated points lie at four times the
// radii that contains and pointNearest use; every caller gives its radii on that scale.
class Disc : public Domain {
public:
    Disc(const basic_uVector<int>& center, const basic_uVector<int>& normal, int outerRadius, int innerRadius);

    void setCenter(const basic_uVector<int>& c) { center = c; }
    void resizeOuterRadius(int radius);
    void resizeInnerRadius(int radius);

    bool contains(const basic_uVector<int>& p) const override;
    basic_uVector<int> pointNearest(const basic_uVector<int>& p) const override;
    basic_uVector<int> generate() const override;
    void draw() const override;
    void addProperties(PropertyManager&, const std::string&) override {}
    int size() const override;
    int dimensions() const override;

    basic_uVector<int> center;
    basic_uVector<int> normal;
    basic_uVector<int> axisU;
    basic_uVector<int> axisV;
    int outerRadius = 0;
    int outerRadiusSq = 0;
    int innerRadius = 0;
    int innerRadiusSq = 0;
};

class BoundDisc : public Domain {
public:
    BoundDisc(basic_uVector<int>& center, const basic_uVector<int>& normal, int outerRadius, int innerRadius);

    bool contains(const basic_uVector<int>& p) const override;
    basic_uVector<int> pointNearest(const basic_uVector<int>& p) const override;
    basic_uVector<int> generate() const override;
    void draw() const override;
    void addProperties(PropertyManager&, const std::string&) override {}
    int size() const override;
    int dimensions() const override;

    basic_uVector<int>& boundCenter;
    basic_uVector<int> normal;
    basic_uVector<int> axisU;
    basic_uVector<int> axisV;
    int outerRadius = 0;
    int outerRadiusSq = 0;
    int innerRadius = 0;
    int innerRadiusSq = 0;
};

class HalfSpace : public Domain {
public:
    HalfSpace(const basic_uVector<int>& point, const basic_uVector<int>& normal);

    bool contains(const basic_uVector<int>& p) const override;
    basic_uVector<int> pointNearest(const basic_uVector<int>& p) const override;
    basic_uVector<int> generate() const override { return point; }
    void draw() const override;
    void addProperties(PropertyManager&, const std::string&) override {}
    int size() const override { return 0; }
    int dimensions() const override { return 3; }

    basic_uVector<int> point;
    basic_uVector<int> normal;
    int offset = 0;
};

// The absolute bounding box of a scene object, read on every call.
class BoundObject : public Domain {
public:
    explicit BoundObject(const Object& object) : object(object) {}

    bool contains(const basic_uVector<int>& p) const override;
    basic_uVector<int> pointNearest(const basic_uVector<int>& p) const override;
    basic_uVector<int> generate() const override;
    void draw() const override;
    void addProperties(PropertyManager&, const std::string&) override {}
    int size() const override;
    int dimensions() const override;

    const Object& object;
};

// Whoever builds a union fills `domains`.
class Union : public Domain {
public:
    Union() = default;

    bool contains(const basic_uVector<int>& p) const override;
    basic_uVector<int> pointNearest(const basic_uVector<int>& p) const override;
    basic_uVector<int> generate() const override;
    void draw() const override {}
    void addProperties(PropertyManager&, const std::string&) override {}
    int size() const override;
    int dimensions() const override;

    std::vector<Ref<Domain>> domains;
};

}  // namespace particle
}  // namespace dslib
