// Speaks a colour request as a chain of sound effects, one after the other, driven by its owner's frames.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/dressup/DressupDefs.h"
#include "game/util/ClipChain.h"

namespace game::odgdefs {

class RequestSpeaker : public ClipChain {
public:
    RequestSpeaker();

    void setUpRequest(const std::vector<ColorRequirement>& request);
    void startSpeaking();
};

}  // namespace game::odgdefs
