// Finding the objects a bow-designer page works with in its menu. The menus are title data: an object
// that is missing, or of another kind than the page needs, is reported with a debug message and the
// page goes on without it (every use is null-checked).
#pragma once

#include <string>

#include "dslib/ui/GenericMenu.h"

namespace dslib {
class Object;
}

namespace game::bowdesigner {

// The menu's object of that name; null, with a debug message, when there is none.
dslib::Object* findObject(dslib::GenericMenu const& menu, std::string const& name);
// A missing object or one of another kind is reported the same way.
void reportWrongKind(dslib::GenericMenu const& menu, std::string const& name);

template <class T>
T* findObjectAs(dslib::GenericMenu const& menu, std::string const& name)
{
    dslib::Object* object = findObject(menu, name);
    if (object == nullptr) {
        return nullptr;
    }
    T* typed = dynamic_cast<T*>(object);
    if (typed == nullptr) {
        reportWrongKind(menu, name);
    }
    return typed;
}

}  // namespace game::bowdesigner
