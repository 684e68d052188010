// Inheritance paths of the menu plug-in: "inheritFrom" names a widget or a "menuProperties", in this
// file or an included one, whose "inheritable" settings a widget takes before its own. The record of
// file roots says which file a relative path is resolved in.
#include <string>
#include <vector>

#include "dslib/core/GlobalTable.h"
#include "dslib/json/JsonObjectFactory.h"
#include "dslib/json/JsonPlugIn.h"
#include "dslib/scene/Object.h"
#include "MenuKeys.h"
#include "sdk/os.h"

namespace dslib {
namespace Json {

namespace {

using namespace menu_keys;

bool named(JsonValue const& widget, std::string const& name) { return widget.findObject(NAME).asString() == name; }

// The first element of an array whose name is the text; null for none.
JsonValue const* firstNamed(JsonValue const& widgets, std::string const& name) {
    for (JsonValue const& widget : widgets.elements()) {
        if (named(widget, name)) {
            return &widget;
        }
    }
    return nullptr;
}

std::string quotedPath(JsonValue const* look) { return "\"" + look->findObject(INHERIT_FROM).asString() + "\""; }

// Why a chain was cut, given the looks it went through, the widget's first and last the one whose
// path was not followed: a look met twice is a loop, told by the paths that go round it once and then
// again; otherwise by its first and last paths.
std::string cutChainFault(std::vector<JsonValue const*> const& looks) {
    for (size_t again = 1; again < looks.size(); ++again) {
        for (size_t first = 0; first < again; ++first) {
            if (looks[first] != looks[again]) {
                continue;
            }
            std::string fault = "\"inheritFrom\" loops:";
            for (size_t i = first; i < again; ++i) {
                fault += " " + quotedPath(looks[i]) + ",";
            }
            return fault + " " + quotedPath(looks[first]) + ", ...";
        }
    }
    return "\"inheritFrom\" goes deeper than " + std::to_string(JsonMenuPlugIn::kMaxInheritDepth) +
           " looks: " + quotedPath(looks.front()) + " ... " + quotedPath(looks.back());
}

}  // namespace

void JsonMenuPlugIn::recordRootTransition(JsonValue const& root) { m_rootTransitions.push_back(&root); }

void JsonMenuPlugIn::eraseLastKnownRootTransition() {
    if (!m_rootTransitions.empty()) {
        m_rootTransitions.pop_back();
    }
}

void JsonMenuPlugIn::clearRootTransitionRecord() { m_rootTransitions.clear(); }

void JsonMenuPlugIn::addVirtualProps(JsonValue const& value, Object* made, bool) {
    JsonValue const& inheritable = value.findObject(INHERITABLE);
    if (made != nullptr && !inheritable.isMissing()) {
        made->assignFromJsonData(&inheritable);
    }
}

void JsonMenuPlugIn::checkForParent(JsonValue const& value, Object* made, bool bottom) {
    if (made == nullptr) {
        return;
    }
    std::string const path = value.findObject(INHERIT_FROM).asString();
    if (path.empty()) {
        return;
    }
    if (m_inheritDepth >= kMaxInheritDepth) {
        OSi_Printf("JsonMenuPlugIn: %s: the inheritance of \"%s\" goes deeper than %u steps\n", m_fileName.c_str(),
                   path.c_str(), kMaxInheritDepth);
        clearRootTransitionRecord();
        std::vector<JsonValue const*> looks = m_inheritChain;
        looks.push_back(&value);
        reportDamaged(cutChainFault(looks));
        return;
    }
    if (m_rootTransitions.empty()) {
        recordRootTransition(*m_pRoot);
    }
    std::string current;
    JsonValue const* const cursor = resolvePath(path, current);
    JsonValue const* target = nullptr;
    if (cursor == nullptr) {
        clearRootTransitionRecord();
    } else if (cursor->type() == objectValue) {
        if (named(*cursor, current) || key(current.c_str()) == MENU_PROPERTIES) {
            target = cursor;
        }
    } else if (cursor->type() == arrayValue) {
        target = firstNamed(*cursor, current);
    }
    if (target == nullptr) {
        reportDamaged("\"inheritFrom\" names nothing to inherit from: \"" + path + "\"");
        return;
    }
    reportMistypedMembers(target->findObject(INHERITABLE), path);
    m_inheritChain.push_back(&value);
    applyChain(*target, made, bottom);
    m_inheritChain.pop_back();
}

// Each applied target pops one root off the record whether or not its own path pushed one, and a path
// that names nothing pops none: later relative paths of the build resolve where that leaves them.
void JsonMenuPlugIn::applyChain(JsonValue const& target, Object* made, bool bottom) {
    ++m_inheritDepth;
    checkForParent(target, made, bottom);
    --m_inheritDepth;
    addVirtualProps(target, made, bottom);
    eraseLastKnownRootTransition();
}

JsonValue const* JsonMenuPlugIn::resolvePath(std::string const& path, std::string& current) {
    JsonValue const* cursor = m_rootTransitions.back();

    if (path.find('/') == std::string::npos) {
        // A sibling: among the widgets of the type being walked on this screen of the menu's own file,
        // or, for a child, among that type's children of the first screen-level widget that has any.
        cursor = &m_pRoot->findObject(m_topScreen ? TOP_MENU : BOTTOM_MENU);
        cursor = &cursor->findObject(m_currentScreenType);
        if (!m_typeStack.empty() && m_typeStack.back() != m_currentScreenType) {
            cursor = &cursor->findObject(m_typeStack.back());
        }
        current = path;
        return cursor;
    }

    size_t start = 0;
    if (path[0] == '/') {
        size_t const end = path.find('/', 1);
        std::string const file = path.substr(1, end == std::string::npos ? std::string::npos : end - 1);
        if (file == m_fileName) {
            cursor = m_pRoot.get();
        } else {
            JsonObjectFactory const* const factory = theDSLib.m_pJsonObjectFactory;
            JsonValue const& included = factory != nullptr ? factory->grabIncludeFile(file) : JsonValue::emptyVal;
            if (included.isMissing()) {
                return nullptr;
            }
            cursor = &included;
        }
        recordRootTransition(*cursor);
        // A file part alone names no widget: nothing to apply.
        if (end == std::string::npos) {
            return nullptr;
        }
        start = end + 1;
    }

    while (start <= path.size()) {
        size_t const end = path.find('/', start);
        current = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? path.size() + 1 : end + 1;
        int const hash = key(current.c_str());
        if (hash == MENU_PROPERTIES) {
            // Later components are ignored.
            return &cursor->findObject(MENU_PROPERTIES);
        }
        if (hash == TOP_MENU || hash == BOTTOM_MENU || compositionOf(hash) != nullptr) {
            cursor = &cursor->findObject(hash);
            if (cursor->isMissing()) {
                return nullptr;
            }
        } else if (cursor->type() == objectValue) {
            if (!named(*cursor, current)) {
                return nullptr;
            }
        } else if (cursor->type() == arrayValue) {
            cursor = firstNamed(*cursor, current);
            if (cursor == nullptr) {
                return nullptr;
            }
        }
    }
    return cursor;
}

}  // namespace Json
}  // namespace dslib
