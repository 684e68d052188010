/*
 * Drives a menu build. It picks a plug-in for the client, reads json/<name>.json through the
 * resource manager into the plug-in's root, and reads and caches the files it includes,
 * recursively up to a depth limit. It then asks the plug-in to populate the menu. Only one build
 * runs at a time: populate refuses while a plug-in is active, and deinit drops the plug-in and the
 * include cache at the end of each build. The current platform is kept as a name hash for the
 * plug-in's per-widget filter. m_reportedInBuild stops a fault that was already reported from
 * being reported again as "makes no menu".
 */
#include "dslib/json/JsonObjectFactory.h"

#include "dslib/core/GlobalTable.h"
#include "dslib/core/Utils.h"
#include "dslib/gfx/Screen.h"
#include "dslib/gfx/Screens.h"
#include "dslib/json/JsonPlugIn.h"
#include "dslib/json/JsonReader.h"
#include "dslib/resource/BinaryResourceData.h"
#include "dslib/resource/ResourceManager.h"
#include "dslib/scene/Object.h"
#include "dslib/ui/GenericMenu.h"
#include "dslibi/dslibi.h"
#include "sdk/os.h"

namespace dslib {

namespace {

// The array is sized by NoPlatform and indexed by PlatformIDs, so its order must follow that
// enumeration.
char const* const kPlatformNames[JsonObjectFactory::NoPlatform] = {
    "Zandrel", "Pimlox", "Zandrel2", "Pimlox2", "NDS", "N3DS", "iPhone", "iPhone4", "iPad", "iPad3", "Android",
};

int key(char const* name) { return static_cast<int>(generateHash(name)); }

int const KEY_INCLUDE = key("include");
int const KEY_TOP_SCREEN = key("topScreen");

}  // namespace

JsonObjectFactory::JsonObjectFactory() {
    m_platformTable.reserve(NoPlatform);
    for (char const* name : kPlatformNames) {
        // m_platformTable[i] holds the hash of the i-th name.
        m_platformTable.push_back(key(name));
    }
}

JsonObjectFactory::~JsonObjectFactory() { deinit(); }

void JsonObjectFactory::setPlatform(PlatformIDs id) {
    // An out-of-range id is ignored and the previous platform is kept.
    if (static_cast<unsigned>(id) < NoPlatform) {
        m_platform = id;
    }
}

int JsonObjectFactory::getPlatform() const {
    // Returns the hash of the platform's name, or the NoPlatform value while none is set.
    return m_platform < NoPlatform ? m_platformTable[m_platform] : static_cast<int>(NoPlatform);
}

bool JsonObjectFactory::populate(std::string const& name, JsonClient* client) {
    // Fails without a client, for a client that is not a menu, or while another build is active.
    if (!ascertainAppropriatePlugIn(name, client)) {
        return false;
    }
    init();
    Json::JsonBasePlugIn& plugIn = *m_pActivePlugIn;
    m_reportedInBuild = false;
    bool const read = readJsonFile(name, plugIn.getRoot());
    // Each step runs only if the one before it succeeded: the hierarchy is built only after a
    // read, and population only after the hierarchy.
    bool const built = read && buildHiearchy(plugIn.getRoot()) && plugIn.beginPopulation();
    // A file that reads but makes no menu (a bad "include", no menu properties, no widgets) is as good
    // as damaged; one whose include was missing or damaged has had that named already.
    if (read && !built && !m_reportedInBuild) {
        std::string const path = "json/" + name + ".json";
        DSLIBI_ReportMissingData(DSLIBI_DATA_MENU, path.c_str(), "damaged: it makes no menu");
    }
    // The plug-in is released on every path past ascertaining, so the next populate can start.
    deinit();
    return built;
}

bool JsonObjectFactory::ascertainAppropriatePlugIn(std::string const& name, JsonClient* client) {
    if (client == nullptr || m_pActivePlugIn != nullptr || client->getClientType() != JsonClient::MENU_CLIENT) {
        return false;
    }
    // The static_cast relies on the MENU_CLIENT check above.
    m_pActivePlugIn.reset(new Json::JsonMenuPlugIn(name, static_cast<GenericMenu*>(client)));
    return true;
}

bool JsonObjectFactory::readJsonFile(std::string const& name, Json::JsonValue& root) {
    ResourceManager* const resources = theDSLib.m_pResourceManager;
    if (resources == nullptr) {
        return false;
    }
    std::string const path = "json/" + name + ".json";
    ResourceRef<ResourceData, 0> const found = resources->getNonSafe(path);
    // A missing file is reported here, and the flag stops populate from reporting it a second
    // time.
    if (!found) {
        DSLIBI_ReportMissingData(DSLIBI_DATA_MENU, path.c_str(), "not found");
        m_reportedInBuild = true;
        return false;
    }
    ResourceRef<BinaryResourceData, 1> const loaded(found);
    BinaryResourceData const* const data = loaded.getData();
    // A file that could not be read was reported by its loader.
    if (data == nullptr || data->data() == nullptr) {
        m_reportedInBuild = true;
        return false;
    }
    char const* const text = reinterpret_cast<char const*>(data->data());
    Json::JsonReader reader;
    // The reader takes the text as a pointer range, so the data needs no terminating zero.
    if (!reader.parse(text, text + data->size(), root)) {
        reportDamaged(path, reader);
        m_reportedInBuild = true;
        return false;
    }
    // The file is used as it was read, the number as 0.
    Json::JsonReader::UnheldNumber const& unheld = reader.getFirstUnheldNumber();
    // An unsupported number is reported, but the file still counts as read.
    if (!unheld.text.empty()) {
        std::string const where = unheld.inMember ? "\"" + unheld.member + "\"" : std::string("the top level");
        reportDamaged(path, where + " holds " + unheld.text + ", which is read as 0");
    }
    return true;
}

void JsonObjectFactory::reportDamaged(std::string const& path, Json::JsonReader const& reader) {
    std::string fault;
    // Only the first recorded error is reported. With no errors the reason is simply "damaged".
    if (!reader.getErrors().empty()) {
        Json::JsonReader::ErrorInfo const& error = reader.getErrors().front();
        fault = reader.getLocationLineAndColumn(error.token.start) + ": " + error.message;
    }
    reportDamaged(path, fault);
}

void JsonObjectFactory::reportDamaged(std::string const& path, std::string const& fault) {
    std::string const reason = fault.empty() ? "damaged" : "damaged: " + fault;
    OSi_Printf("JsonObjectFactory: %s is %s\n", path.c_str(), reason.c_str());
    DSLIBI_ReportMissingData(DSLIBI_DATA_MENU, path.c_str(), reason.c_str());
}

bool JsonObjectFactory::buildHiearchy(Json::JsonValue const& root) { return buildHiearchy(root, 0); }

bool JsonObjectFactory::buildHiearchy(Json::JsonValue const& root, unsigned depth) {
    // The root's own member only: findObject would look into an array root's elements and follow an
    // "include" that belongs to one of them.
    Json::JsonValue const& include = root.getByHash(KEY_INCLUDE);
    switch (include.type()) {
    case Json::missingValue:
        return true;
    case Json::stringValue: {
        IncludeResult const result = addIncludeToHierarchy(include.asString());
        // A single include that cannot be read fails the build. An unreadable element of an
        // include array is skipped after readJsonFile has reported it.
        if (result == INCLUDE_UNREADABLE) {
            OSi_Printf("JsonObjectFactory: cannot read the included file %s\n", include.asString().c_str());
            return false;
        }
        if (result == INCLUDE_READ) {
            // followInclude's result is not checked, so an include chain that is too deep only
            // prints a message.
            followInclude(include.asString(), depth);
        }
        return true;
    }
    case Json::arrayValue:
        for (Json::JsonValue const& element : include.elements()) {
            std::string const name = element.asString();
            if (addIncludeToHierarchy(name) == INCLUDE_READ) {
                followInclude(name, depth);
            }
        }
        return true;
    default:
        OSi_Printf("JsonObjectFactory: \"include\" is neither a name nor a list of names\n");
        return false;
    }
}

bool JsonObjectFactory::followInclude(std::string const& name, unsigned depth) {
    // The top file's includes are followed at depth 1, and following stops once depth + 1 reaches
    // kMaxIncludeDepth.
    if (depth + 1 >= kMaxIncludeDepth) {
        OSi_Printf("JsonObjectFactory: includes nested too deeply at %s\n", name.c_str());
        return false;
    }
    return buildHiearchy(grabIncludeFile(name), depth + 1);
}

JsonObjectFactory::IncludeResult JsonObjectFactory::addIncludeToHierarchy(std::string const& name) {
    // A file never includes itself or the top file; a cached one is read once per build.
    if ((m_pActivePlugIn != nullptr && name == m_pActivePlugIn->getFileName()) || m_includes.count(name) != 0) {
        return INCLUDE_NOTHING_TO_DO;
    }
    Json::JsonValue parsed;
    if (!readJsonFile(name, parsed)) {
        return INCLUDE_UNREADABLE;
    }
    // The parsed value moves into the cache, which grabIncludeFile then hands out by reference.
    m_includes.emplace(name, std::move(parsed));
    return INCLUDE_READ;
}

Json::JsonValue const& JsonObjectFactory::grabIncludeFile(std::string const& name) const {
    auto const found = m_includes.find(name);
    // A name that is not cached yields the shared empty value.
    return found != m_includes.end() ? found->second : Json::JsonValue::emptyVal;
}

void JsonObjectFactory::deinit() {
    m_pActivePlugIn.reset();
    m_includes.clear();
}

bool JsonObjectFactory::addToScreenOrOwner(Json::JsonValue const& value, Object* object, Object* owner) {
    // Returns true only when the object joins an owner. Joining a screen root, or nothing because
    // there are no screens, returns false.
    if (object == nullptr) {
        return false;
    }
    if (owner != nullptr) {
        owner->add(object);
        return true;
    }
    if (Screens* const screens = theDSLib.m_pScreens) {
        // A true topScreen selects the top screen; otherwise the bottom screen is used.
        Object* const root = value.findObject(KEY_TOP_SCREEN).asBool() ? screens->m_topScreen : screens->m_bottomScreen;
        if (root != nullptr) {
            root->add(object);
        }
    }
    return false;
}

}  // namespace dslib
