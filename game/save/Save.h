// The game's save record over the engine's persistence.
#pragma once

#include "dslib/save/Persistence.h"

namespace save {

// Least form: the game's globals create and delete it; nothing is read or written yet.
class Save : public dslib::Persistence {
public:
    Save() = default;
    ~Save() override = default;
};

}  // namespace save
