// The JSON files of the asset archive, read by the engine's own reader: the build packs exactly what
// the game reads, and stops where the game would report a file as damaged.
#include "TitleSteps.h"

#include "dslib/json/JsonReader.h"

#include <cstdio>

namespace titlekit {

bool checkJson(const std::string& name, const std::vector<uint8_t>& bytes, std::string& error) {
    const char* const text = reinterpret_cast<const char*>(bytes.data());
    dslib::Json::JsonReader reader;
    dslib::Json::JsonValue root;
    if (!reader.parse(text, text + bytes.size(), root)) {
        error = name + ": damaged";
        // The first fault, placed at its token, as the game's menu loader reports it.
        if (!reader.getErrors().empty()) {
            const dslib::Json::JsonReader::ErrorInfo& first = reader.getErrors().front();
            int line = 0, column = 0;
            std::sscanf(reader.getLocationLineAndColumn(first.token.start).c_str(), "Line %d, Column %d", &line,
                        &column);
            error = name + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + first.message;
        }
        return false;
    }
    // The game uses such a file with the number as 0, and reports it.
    const dslib::Json::JsonReader::UnheldNumber& unheld = reader.getFirstUnheldNumber();
    if (!unheld.text.empty()) {
        error = name + ": " + (unheld.inMember ? "\"" + unheld.member + "\"" : std::string("the top level")) +
                " holds " + unheld.text + ", which the game reads as 0";
        return false;
    }
    return true;
}

}  // namespace titlekit
