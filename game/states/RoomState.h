// What the home and party states share: one room level, built by the state and passed the input
// records, the frames and the pause calls.
#pragma once

#include "dslib/scene/Accelerator.h"
#include "game/states/RXPState.h"

namespace game {

template <class Level>
class RoomState : public RXPState {
public:
    // Null until the subclass has built the level, and again while it is being deleted.
    Level* getLevel() const { return m_pLevel; }

    bool canPause() override { return m_pLevel != nullptr && !m_pLevel->isPauseExitValidating(); }
    void onUnpause() override
    {
        if (m_pLevel != nullptr) {
            m_pLevel->performEventsBaseOnPauseStatus(false);
        }
    }
    void onPause() override
    {
        if (m_pLevel != nullptr) {
            m_pLevel->performEventsBaseOnPauseStatus(true);
        }
    }
    // Relies on the level built in the constructor, as update does.
    void pauseUpdate() override { m_pLevel->pauseUpdate(); }
    void update() override
    {
        RXPState::update();
        m_pLevel->update();
    }
    void receive(dslib::Event<dslib::InputEvent> const& event) override
    {
        if (m_pLevel != nullptr && event.data != nullptr) {
            m_pLevel->handleInput(*event.data);
        }
    }

    void postFrame()
    {
        if (m_pLevel != nullptr) {
            m_pLevel->checkSpawnList();
        }
    }

protected:
    RoomState() = default;

    // Code that runs while the level is being deleted and asks for it finds none.
    ~RoomState() override
    {
        Level* level = m_pLevel;
        m_pLevel = nullptr;
        delete level;
    }

    // World objects take the gravity current when they are built, so this comes before the level.
    static void setRoomPhysics()
    {
        dslib::Accelerator::setGravity(dslib::basic_sVector<int>(0, 1638, 0));
        dslib::Accelerator::setTerminal(dslib::basic_sVector<int>(0, 32768, 0));
    }

    void startLevel(Level* level)
    {
        m_pLevel = level;
        m_pLevel->spawnLevelObjects();
        m_pLevel->setLevelMusic();
    }

    // The room update without the level, for a subclass that steps between the two.
    void updateTitleLevel() { RXPState::update(); }

private:
    Level* m_pLevel = nullptr;
};

}  // namespace game
