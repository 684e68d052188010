// Reads the stand-in's sound trace: one flat JSON object per line. Values are kept as text (strings
// unescaped); the trace has no nested values.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace soundtest {

struct TraceLine {
    std::map<std::string, std::string> fields;

    bool has(const std::string& key) const { return fields.count(key) != 0; }
    std::string text(const std::string& key) const {
        auto it = fields.find(key);
        return it == fields.end() ? std::string() : it->second;
    }
    int64_t number(const std::string& key) const { return std::strtoll(text(key).c_str(), nullptr, 10); }
    std::string call() const { return text("call"); }
};

// False when the line is not one flat object.
inline bool parseTraceLine(const std::string& line, TraceLine& out) {
    size_t i = 0;
    auto skipSpace = [&] {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    };
    auto readString = [&](std::string& s) {
        if (i >= line.size() || line[i] != '"') return false;
        for (++i; i < line.size(); ++i) {
            char c = line[i];
            if (c == '"') {
                ++i;
                return true;
            }
            if (c == '\\' && i + 1 < line.size()) {
                c = line[++i];
                if (c == 'n') c = '\n';
                if (c == 't') c = '\t';
                if (c == 'u') {
                    if (i + 4 >= line.size()) return false;
                    c = static_cast<char>(std::strtol(line.substr(i + 1, 4).c_str(), nullptr, 16));
                    i += 4;
                }
            }
            s += c;
        }
        return false;
    };
    skipSpace();
    if (i >= line.size() || line[i++] != '{') return false;
    for (;;) {
        skipSpace();
        if (i < line.size() && line[i] == '}') return true;
        std::string key, value;
        if (!readString(key)) return false;
        skipSpace();
        if (i >= line.size() || line[i++] != ':') return false;
        skipSpace();
        if (i < line.size() && line[i] == '"') {
            if (!readString(value)) return false;
        } else {
            while (i < line.size() && line[i] != ',' && line[i] != '}') value += line[i++];
            while (!value.empty() && value.back() == ' ') value.pop_back();
        }
        out.fields[key] = value;
        skipSpace();
        if (i < line.size() && line[i] == ',') {
            ++i;
            continue;
        }
        return i < line.size() && line[i] == '}';
    }
}

// Every line of the file; a line that does not parse is kept with no fields, so tests can see it.
inline std::vector<TraceLine> readTrace(const std::string& path) {
    std::vector<TraceLine> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        TraceLine parsed;
        if (!parseTraceLine(line, parsed)) parsed.fields.clear();
        lines.push_back(parsed);
    }
    return lines;
}

// The lines of one call, in order.
inline std::vector<TraceLine> callsOf(const std::vector<TraceLine>& lines, const std::string& call) {
    std::vector<TraceLine> out;
    for (const TraceLine& l : lines) {
        if (l.call() == call) out.push_back(l);
    }
    return out;
}

}  // namespace soundtest
