// Speaks a colour request as a chain of sound effects, one after the other, driven by its owner's frames.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/dressup/DressupDefs.h"

namespace game::odgdefs {

class RequestSpeaker {
public:
    RequestSpeaker();

    void setUpRequest(const std::vector<ColorRequirement>& request);
    void startSpeaking();
    void update();
    bool isSpeaking() const;
    bool hasTriggeredAllFiles() const;
    bool isCurHandlePlaying() const;
    void playNextFile();

    const std::vector<std::string>& files() const { return m_files; }
    int32_t handle() const { return m_handle; }
    uint32_t nextFile() const { return m_nextFile; }

private:
    std::vector<std::string> m_files;
    int32_t m_handle = -1;
    uint32_t m_nextFile = 0;
};

}  // namespace game::odgdefs
