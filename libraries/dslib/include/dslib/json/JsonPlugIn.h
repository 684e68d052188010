// JSON plug-ins: what the object factory hands a parsed description to. The menu plug-in builds one
// generic menu: a root panel per screen from its "menuProperties", the screen backgrounds of "bg",
// then the widget trees of "topMenu" and "bottomMenu" through the maker directory, with inherited
// settings ("inheritFrom" paths) applied before each widget's own.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dslib/core/math/Vector.h"
#include "dslib/json/JsonMakerDirectory.h"
#include "dslib/json/JsonValue.h"

namespace dslib {

class GenericMenu;
class Object;

namespace Json {

class JsonBasePlugIn {
public:
    // Takes the directory over; the root starts as a null value for the factory to parse into.
    JsonBasePlugIn(std::string const& fileName, JsonBaseMakerDirectory* directory);
    virtual ~JsonBasePlugIn();
    JsonBasePlugIn(JsonBasePlugIn const&) = delete;
    JsonBasePlugIn& operator=(JsonBasePlugIn const&) = delete;

    virtual bool beginPopulation() = 0;
    virtual void startProduction(JsonValue const& entry) = 0;

    std::string const& getFileName() const { return m_fileName; }
    JsonValue& getRoot() { return *m_pRoot; }
    JsonValue const& getRoot() const { return *m_pRoot; }
    JsonBaseMakerDirectory* getMakerDirectory() const { return m_pMakerDirectory.get(); }

protected:
    std::string m_fileName;
    std::unique_ptr<JsonValue> m_pRoot;
    std::unique_ptr<JsonBaseMakerDirectory> m_pMakerDirectory;
};

class JsonMenuPlugIn : public JsonBasePlugIn {
public:
    enum ItemTypeFlag : uint32_t {
        BORDER_PANEL = 1,
        BUTTON = 2,
        LABEL = 4,
        PANEL = 8,
        SPRITE_OBJECT = 16,
        CHECKBOX = 32,
        RADIO_BUTTON = 64,
    };

    struct ItemCompositionStruct {
        ItemTypeFlag type;
        uint32_t childMask;  // the type flags a widget of this type may hold as JSON children
    };

    // An inheritance chain longer than this is cut there (A inheriting from B inheriting from A would
    // otherwise never end), and the menu named in the missing-data report.
    static constexpr unsigned kMaxInheritDepth = 16;

    JsonMenuPlugIn(std::string const& fileName, GenericMenu* menu);
    ~JsonMenuPlugIn() override;

    bool beginPopulation() override;
    void startProduction(JsonValue const& entry) override;

    bool setUpClientMenuScreenProperties(JsonValue const& properties, bool bottom);
    void computeGlobalOffset(JsonValue const& properties, bool);
    void setUpBackgrounds(JsonValue const& backgrounds);
    bool createOneOfType(JsonValue const& widget, MakerFunc maker, Object* parent);
    bool createMultipleOfType(JsonValue const& widgets, MakerFunc maker, Object* parent);
    bool verifyPlatformDependency(JsonValue const& widget) const;
    bool finishProductAssembly(JsonValue const& widget, Object* made, Object* parent);
    bool finishCustomAssembly(JsonValue const& widget, Object* made);

    // Inheritance paths.
    void checkForParent(JsonValue const& value, Object* made, bool bottom);
    void addVirtualProps(JsonValue const& value, Object* made, bool);
    void recordRootTransition(JsonValue const& root);
    void eraseLastKnownRootTransition();
    void clearRootTransitionRecord();

    basic_sVector<int> const& getGlobalOffset() const { return m_globalOffset; }
    std::map<int, ItemCompositionStruct> const& getComposition() const { return m_composition; }
    size_t getRootTransitionCount() const { return m_rootTransitions.size(); }

private:
    // The entry of the composition map for a type-key hash; null for a key that is no widget type.
    ItemCompositionStruct const* compositionOf(int hash) const;
    // The screen's widgets, type key by type key in ascending hash order.
    void produceScreen(JsonValue const& screen, JsonValue const& properties, bool top);
    // Steps 3 to 6 of resolving a path: where it leads, or null when it leads nowhere.
    JsonValue const* resolvePath(std::string const& path, std::string& current);
    void applyChain(JsonValue const& target, Object* made, bool bottom);
    // Names this menu in the missing-data report when a member of an object handed to a widget (or
    // read for the screens) has another type than it is read as, with the path of settings
    // inherited from elsewhere; the object is used as it is.
    void reportMistypedMembers(JsonValue const& object, std::string const& inheritedFrom = std::string()) const;
    // Names this menu in the missing-data report when the member of the widget type being walked is no
    // object nor a list of objects: such a member builds no widgets, such an element a widget of
    // defaults.
    void reportWidgetEntry(JsonValue const& entry) const;
    // Names this menu in the missing-data report as damaged, for the reason given.
    void reportDamaged(std::string const& what) const;

    std::map<ItemTypeFlag, std::string> m_typeNames;
    std::map<int, ItemCompositionStruct> m_composition;
    std::list<JsonValue const*> m_rootTransitions;
    std::list<std::string> m_nameStack;
    std::list<int> m_typeStack;
    int m_currentScreenType = 0;
    GenericMenu* m_pMenu;
    basic_sVector<int> m_globalOffset;
    bool m_topScreen = false;
    unsigned m_inheritDepth = 0;
    // The objects whose paths the chain being applied has followed, the widget's first: what a cut
    // chain is told by.
    std::vector<JsonValue const*> m_inheritChain;
};

}  // namespace Json
}  // namespace dslib
