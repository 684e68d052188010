// Helpers shared by the world-object tests.
#pragma once

#include <cstdint>

#include "dslib/scene/GameObject.h"

namespace world_test {

// Sets the world objects' class-wide flags for the test's lifetime.
class ClassFlags {
public:
    explicit ClassFlags(uint8_t flags) : m_saved(dslib::GameObject::ms_flags) { dslib::GameObject::ms_flags = flags; }
    ~ClassFlags() { dslib::GameObject::ms_flags = m_saved; }
    ClassFlags(ClassFlags const&) = delete;
    ClassFlags& operator=(ClassFlags const&) = delete;

private:
    uint8_t m_saved;
};

}  // namespace world_test
