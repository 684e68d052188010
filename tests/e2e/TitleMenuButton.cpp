#include "TitleMenuButton.h"

#include <rapidjson/document.h>

#include <functional>

namespace e2e {

bool buttonOfTitleMenu(const std::string& json, int id, int& x, int& y) {
    rapidjson::Document menu;
    menu.Parse(json.c_str());
    if (menu.HasParseError()) return false;
    bool found = false;
    std::function<void(const rapidjson::Value&)> walk = [&](const rapidjson::Value& value) {
        if (found) return;
        if (value.IsArray()) {
            for (const auto& element : value.GetArray()) walk(element);
        } else if (value.IsObject()) {
            const auto idMember = value.FindMember("id");
            const auto position = value.FindMember("position");
            if (idMember != value.MemberEnd() && idMember->value.IsInt() && idMember->value.GetInt() == id &&
                position != value.MemberEnd() && position->value.IsArray() && position->value.Size() >= 2) {
                x = position->value[0].GetInt() + 6;
                y = position->value[1].GetInt() + 6;
                found = true;
                return;
            }
            for (const auto& m : value.GetObject()) walk(m.value);
        }
    };
    walk(menu);
    return found;
}

}  // namespace e2e
