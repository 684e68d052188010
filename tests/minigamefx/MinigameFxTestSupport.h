// A stage for the minigame effect objects: their sprites served by name, a parent whose tree update
// is one frame, and listeners that count the broadcasts of finished flights and convergences.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dslib/scene/BroadcastMember.h"
#include "dslib/scene/Object.h"
#include "game/minigame/FlyingObject.h"
#include "spriteobject/SpriteObjectTestSupport.h"

namespace minigamefx_test {

constexpr int kOne = 4096;

inline dslib::basic_sVector<int> px(int x, int y) { return dslib::basic_sVector<int>(x * kOne, y * kOne, 0); }

// Hears every event of the type and notes, in one log shared with other listeners, who heard it.
template <class T>
struct Heard : dslib::BroadcastMember<T> {
    Heard(std::vector<std::string>& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    void receive(T const&) override { m_log.push_back(m_name); }
    std::vector<std::string>& m_log;
    std::string m_name;
};

class FxStage : public ::testing::Test {
protected:
    FxStage() {
        m_resources.factory().add("minigames/shared/sprites/poof", sprite_test::frames(3, 1));
        m_resources.factory().add("minigames/ribbonroundup/flourishbow", sprite_test::frames(1, 1));
    }

    // One frame of the parent's tree: updates, effects, removals.
    void frame(int times = 1) {
        for (int i = 0; i < times; ++i) {
            m_parent.updateTree();
        }
    }
    // The children of the parent, newest first among equal priorities.
    std::vector<dslib::Object*> children() const {
        return std::vector<dslib::Object*>(m_parent.getChildren().begin(), m_parent.getChildren().end());
    }

    sprite_test::ResourceScope m_resources;
    sprite_test::FrameTimeScope m_frameTime{1};
    dslib::Object m_parent;
    std::vector<std::string> m_log;
};

}  // namespace minigamefx_test
