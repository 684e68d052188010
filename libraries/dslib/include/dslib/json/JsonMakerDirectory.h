// Maker directories: the widget type keys of the menu files ("button", "label", ...) mapped, by their
// name hash, to the function that makes an empty widget of that type. The plug-in attaches and
// configures what a maker returns.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "dslib/json/JsonValue.h"

namespace dslib {

class Object;

namespace Json {

// Takes the widget's object in the menu file; returns a new widget the caller takes over, or null
// when it refuses the entry.
using MakerFunc = Object* (*)(JsonValue const& value);

class JsonBaseMakerDirectory {
public:
    JsonBaseMakerDirectory() = default;
    virtual ~JsonBaseMakerDirectory();
    JsonBaseMakerDirectory(JsonBaseMakerDirectory const&) = delete;
    JsonBaseMakerDirectory& operator=(JsonBaseMakerDirectory const&) = delete;

    // False for a null maker, an empty key or a key whose hash is taken (the first maker stays).
    bool registerMakerFunc(std::string const& key, MakerFunc maker);
    MakerFunc getMakerFunc(int const& hash) const;
    // Appends every registered hash in ascending signed order.
    void getRegisteredMakerKeys(std::vector<int>& keys) const;

private:
    std::map<int, MakerFunc> m_makers;
};

// The seven widget types of the menus.
class JsonMenuMakerDirectory : public JsonBaseMakerDirectory {
public:
    JsonMenuMakerDirectory();
    ~JsonMenuMakerDirectory() override;

    // The three button kinds need a name, must be recorded and refuse a negative id (a radio button
    // also a negative group): a menu reaches every button by its name.
    static Object* makeBorderPanel(JsonValue const& value);
    static Object* makeButton(JsonValue const& value);
    static Object* makeLabel(JsonValue const& value);
    static Object* makePanel(JsonValue const& value);
    static Object* makeSpriteObject(JsonValue const& value);
    static Object* makeCheckbox(JsonValue const& value);
    static Object* makeRadioButton(JsonValue const& value);

    // The font new labels get: "/fonts/smallUI.fnt", else "/font/smallUI.fnt", chosen on the first
    // label made while one of them exists; null until then.
    static char const* m_pDefaultLabelFont;
};

}  // namespace Json
}  // namespace dslib
