/*
 * Lookup and reporting behind findObjectAs: each failure becomes a debug message on a channel
 * opened with the module number below, and the page gets null.
 */
#include "game/bowdesigner/PageObjects.h"

#include "Kelm/DebugMPI.h"

namespace game::bowdesigner {

namespace {

constexpr uint32_t kDebugModule = 1024;

}  // namespace

dslib::Object* findObject(dslib::GenericMenu const& menu, std::string const& name)
{
    dslib::Object* object = menu.getObject(name);
    if (object == nullptr) {
        // The debug channel is created only when the object is missing.
        Carvossa::Kelm::CDebugMPI debug(kDebugModule);
        debug.DebugOut(0, "BowDesigner: menu %s has no object %s\n", menu.getName().c_str(), name.c_str());
    }
    return object;
}

void reportWrongKind(dslib::GenericMenu const& menu, std::string const& name)
{
    Carvossa::Kelm::CDebugMPI debug(kDebugModule);
    debug.DebugOut(0, "BowDesigner: object %s of menu %s is not of the kind the page needs\n", name.c_str(),
                   menu.getName().c_str());
}

}  // namespace game::bowdesigner
