// The input-driven property editor. A shell on this platform; nothing constructs it.
#pragma once

#include "dslib/resource/BinaryResourceData.h"
#include "dslib/resource/ResourceRef.h"
#include "dslib/scene/Event.h"

namespace dslib {

struct InputEvent;
class Input;

class PropertyManager : public Listener<InputEvent> {
public:
    PropertyManager() = default;
    // The listener base unsubscribes from every sender.
    ~PropertyManager() override = default;

    void linkToInput(Input* input) {}
    void setFont(ResourceRef<BinaryResourceData, 1> font, unsigned, unsigned) {}
    void setFont(const char* path, unsigned, unsigned) {}
    void clearFont() {}
    void update() {}
    void receive(const Event<InputEvent>& event) override {}
    void render() {}
};

}  // namespace dslib
