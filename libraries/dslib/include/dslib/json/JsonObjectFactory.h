// The JSON object factory: turns a menu name into a populated menu. It reads json/<name>.json and the
// files it includes, hands the tree to a plug-in that builds the widgets, and drops the parsed files
// again, so the widgets outlive them. It also keeps the platform the menus' "platform" keys match.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dslib/json/JsonValue.h"

namespace dslib {

class Object;

namespace Json {
class JsonBasePlugIn;
class JsonReader;
}

// What a plug-in fills. Only menus (type 0) have a plug-in, and only dslib::GenericMenu, whose second
// base this is, constructs a client of that type: the factory relies on it to reach the menu.
class JsonClient {
public:
    enum clientType : uint32_t {
        MENU_CLIENT = 0,
    };

    explicit JsonClient(clientType type) : m_clientType(type) {}
    ~JsonClient() {}

    clientType getClientType() const { return m_clientType; }

private:
    clientType m_clientType;
};

class JsonObjectFactory {
public:
    enum PlatformIDs {
        Zandrel = 0,
        Pimlox = 1,
        Zandrel2 = 2,
        Pimlox2 = 3,
        NDS = 4,
        N3DS = 5,
        iPhone = 6,
        iPhone4 = 7,
        iPad = 8,
        iPad3 = 9,
        Android = 10,
        NoPlatform = 11,
    };

    // What addIncludeToHierarchy did with a name.
    enum IncludeResult : uint8_t {
        INCLUDE_READ = 0,
        INCLUDE_NOTHING_TO_DO = 1,
        INCLUDE_UNREADABLE = 2,
    };

    // Included files nested deeper than this are not followed (a long chain of distinct files would
    // otherwise recurse once per file).
    static constexpr unsigned kMaxIncludeDepth = 32;

    JsonObjectFactory();
    ~JsonObjectFactory();
    JsonObjectFactory(const JsonObjectFactory&) = delete;
    JsonObjectFactory& operator=(const JsonObjectFactory&) = delete;

    void init() {}
    // Ids above 10 are ignored.
    void setPlatform(PlatformIDs id);
    // The name hash of the current platform, or 11 while none is set.
    int getPlatform() const;

    bool populate(std::string const& name, JsonClient* client);
    bool ascertainAppropriatePlugIn(std::string const& name, JsonClient* client);
    bool readJsonFile(std::string const& name, Json::JsonValue& root);
    bool buildHiearchy(Json::JsonValue const& root);
    IncludeResult addIncludeToHierarchy(std::string const& name);
    // The cached root of an included file; JsonValue::emptyVal when the file is not in the cache.
    Json::JsonValue const& grabIncludeFile(std::string const& name) const;
    void deinit();

    // Hands the object to its owner, or to a screen root when it has none (then false).
    bool addToScreenOrOwner(Json::JsonValue const& value, Object* object, Object* owner);

    Json::JsonBasePlugIn* getActivePlugIn() const { return m_pActivePlugIn.get(); }
    size_t getIncludeCount() const { return m_includes.size(); }

private:
    bool buildHiearchy(Json::JsonValue const& root, unsigned depth);
    bool followInclude(std::string const& name, unsigned depth);
    // A menu file that does not parse: named with the reader's first error.
    static void reportDamaged(std::string const& path, Json::JsonReader const& reader);
    // A menu file named damaged for the fault given (none: "damaged" alone).
    static void reportDamaged(std::string const& path, std::string const& fault);

    std::vector<int32_t> m_platformTable;
    std::map<std::string, Json::JsonValue> m_includes;
    std::unique_ptr<Json::JsonBasePlugIn> m_pActivePlugIn;
    PlatformIDs m_platform = NoPlatform;
    // Whether the build in progress has named a file in the missing-data report yet.
    bool m_reportedInBuild = false;
};

}  // namespace dslib
