// A walk over a list of objects that callbacks may change: the update walk's snapshot of the
// children, the hits list of an input dispatch, an object's own drag step, the object a script runs
// on. The destructor of every object nulls its entries in all walks in progress and marks the walks
// it owns, so a walk skips what was destroyed and stops when its owner was.
#pragma once

#include <cstddef>

#include "dslib/scene/Object.h"

namespace dslib {

struct Object::Walk {
    Object* owner;
    Object** items;
    size_t count;
    bool ownerGone;
    Walk* outer;
};

// Walks nest strictly (each lives in one stack frame), so the chain is popped on every way out.
class WalkScope {
public:
    WalkScope(Object::Walk*& head, Object::Walk& walk) : m_head(head), m_outer(walk.outer) { m_head = &walk; }
    ~WalkScope() { m_head = m_outer; }
    WalkScope(WalkScope const&) = delete;
    WalkScope& operator=(WalkScope const&) = delete;

private:
    Object::Walk*& m_head;
    Object::Walk* m_outer;
};

} // namespace dslib
