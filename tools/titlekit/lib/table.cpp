#include "titlekit/table.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace titlekit {

namespace {

void putLE(std::vector<uint8_t>& out, uint32_t value, unsigned bytes) {
    for (unsigned i = 0; i < bytes; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

// One whole number of the field's range; false for anything else.
bool parseNumber(const std::string& text, int64_t low, int64_t high, int64_t& value) {
    if (text.empty()) return false;
    // Decimal, or hex after "0x": a leading zero does not mean octal here.
    const size_t digits = text[0] == '-' ? 1 : 0;
    const bool hex = text.compare(digits, 2, "0x") == 0;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text.c_str(), &end, hex ? 16 : 10);
    if (errno != 0 || *end != '\0' || v < low || v > high) return false;
    value = v;
    return true;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Splits a row line into fields; a quoted part keeps its spaces.
bool splitFields(const std::string& line, std::vector<std::string>& fields) {
    fields.clear();
    std::string field;
    bool quoted = false, any = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (!quoted && (c == ' ' || c == '\t' || c == '\r')) {
            if (any) fields.push_back(field);
            field.clear();
            any = false;
        } else {
            field.push_back(c);
            any = true;
        }
    }
    if (any) fields.push_back(field);
    return !quoted;
}

bool parseField(const std::string& field, std::vector<uint8_t>& row, std::string& error) {
    const size_t colon = field.find(':');
    if (colon == std::string::npos) {
        error = "'" + field + "' is not <type>:<value>";
        return false;
    }
    const std::string type = field.substr(0, colon), value = field.substr(colon + 1);
    struct Number {
        const char* name;
        unsigned bytes;
        int64_t low, high;
    };
    static const Number numbers[] = {
        {"u8", 1, 0, 0xFF},          {"u16", 2, 0, 0xFFFF},         {"u32", 4, 0, 0xFFFFFFFFll},
        {"s8", 1, -0x80, 0x7F},      {"s16", 2, -0x8000, 0x7FFF},   {"s32", 4, -0x80000000ll, 0x7FFFFFFF},
    };
    for (const Number& n : numbers) {
        if (type != n.name) continue;
        int64_t v = 0;
        if (!parseNumber(value, n.low, n.high, v)) {
            error = "'" + value + "' is not a " + n.name + " value";
            return false;
        }
        putLE(row, uint32_t(v), n.bytes);
        return true;
    }
    if (type == "zero" || type.compare(0, 4, "text") == 0) {
        int64_t size = 0;
        const std::string count = type == "zero" ? value : type.substr(4);
        if (!parseNumber(count, 1, 0xFFFF, size)) {
            error = "'" + field + "' needs a size of 1 to 65535 bytes";
            return false;
        }
        if (type != "zero" && value.size() > size_t(size)) {
            error = "'" + value + "' is longer than " + std::to_string(size) + " bytes";
            return false;
        }
        const size_t at = row.size();
        row.resize(at + size_t(size), 0);
        if (type != "zero") std::copy(value.begin(), value.end(), row.begin() + long(at));
        return true;
    }
    if (type == "hex") {
        if (value.empty() || value.size() % 2 != 0) {
            error = "'" + value + "' is not whole bytes of hex";
            return false;
        }
        for (size_t i = 0; i < value.size(); i += 2) {
            const int hi = hexDigit(value[i]), lo = hexDigit(value[i + 1]);
            if (hi < 0 || lo < 0) {
                error = "'" + value + "' is not hex";
                return false;
            }
            row.push_back(uint8_t(hi << 4 | lo));
        }
        return true;
    }
    error = "unknown field type '" + type + "'";
    return false;
}

}  // namespace

TableRow& TableRow::u8(uint32_t value) {
    putLE(m_bytes, value, 1);
    return *this;
}

TableRow& TableRow::u16(uint32_t value) {
    putLE(m_bytes, value, 2);
    return *this;
}

TableRow& TableRow::u32(uint32_t value) {
    putLE(m_bytes, value, 4);
    return *this;
}

TableRow& TableRow::text(size_t size, const std::string& value) {
    for (size_t i = 0; i < size; ++i) m_bytes.push_back(i < value.size() ? uint8_t(value[i]) : 0);
    return *this;
}

TableRow& TableRow::zeros(size_t count) {
    m_bytes.insert(m_bytes.end(), count, 0);
    return *this;
}

bool writeBinaryTable(const BinaryTable& table, std::vector<uint8_t>& out, std::string& error) {
    out.clear();
    if (!table.rows.empty() && table.rowSize == 0) {
        error = "rows of zero bytes";
        return false;
    }
    putLE(out, uint32_t(table.rows.size()), 4);
    for (size_t i = 0; i < table.rows.size(); ++i) {
        if (table.rows[i].size() != table.rowSize) {
            error = "row " + std::to_string(i) + " has " + std::to_string(table.rows[i].size()) + " bytes, not " +
                    std::to_string(table.rowSize);
            out.clear();
            return false;
        }
        out.insert(out.end(), table.rows[i].begin(), table.rows[i].end());
    }
    return true;
}

bool readBinaryTable(const std::vector<uint8_t>& file, uint32_t rowSize, BinaryTable& table, std::string& error) {
    table = BinaryTable{};
    if (file.size() < 4) {
        error = "shorter than its row count";
        return false;
    }
    const uint64_t count = uint64_t(file[0]) | uint64_t(file[1]) << 8 | uint64_t(file[2]) << 16 |
                           uint64_t(file[3]) << 24;
    const uint64_t rest = file.size() - 4;
    if (rowSize == 0 && count != 0) {
        if (rest % count != 0 || rest == 0) {
            error = std::to_string(rest) + " bytes do not make " + std::to_string(count) + " rows of one size";
            return false;
        }
        rowSize = uint32_t(rest / count);
    }
    if (count * rowSize != rest) {
        error = std::to_string(count) + " rows of " + std::to_string(rowSize) + " bytes do not fill " +
                std::to_string(rest) + " bytes";
        return false;
    }
    table.rowSize = rowSize;
    for (uint64_t i = 0; i < count; ++i) {
        const auto at = file.begin() + long(4 + i * rowSize);
        table.rows.emplace_back(at, at + rowSize);
    }
    return true;
}

bool parseBinaryTableSource(const std::string& source, BinaryTable& table, std::string& error) {
    table = BinaryTable{};
    std::istringstream lines(source);
    std::string line;
    bool sized = false;
    for (int number = 1; std::getline(lines, line); ++number) {
        const std::string where = "line " + std::to_string(number) + ": ";
        bool quoted = false;
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '"') quoted = !quoted;
            if (line[i] == '#' && !quoted) {
                line.erase(i);
                break;
            }
        }
        std::istringstream in(line);
        std::string word;
        if (!(in >> word)) continue;
        if (word == "rowsize") {
            std::string size, extra;
            int64_t v = 0;
            if (sized || !(in >> size) || (in >> extra) || !parseNumber(size, 0, 0xFFFFFFFFll, v)) {
                error = where + "one 'rowsize <bytes>' line, before the rows";
                return false;
            }
            table.rowSize = uint32_t(v);
            sized = true;
        } else if (word == "row") {
            if (!sized) {
                error = where + "a row before the 'rowsize' line";
                return false;
            }
            std::vector<std::string> fields;
            std::string rest;
            std::getline(in, rest);
            if (!splitFields(rest, fields)) {
                error = where + "a quote is not closed";
                return false;
            }
            std::vector<uint8_t> row;
            for (const std::string& field : fields) {
                if (!parseField(field, row, error)) {
                    error = where + error;
                    return false;
                }
            }
            if (row.size() != table.rowSize) {
                error = where + "the row has " + std::to_string(row.size()) + " bytes, not " +
                        std::to_string(table.rowSize);
                return false;
            }
            table.rows.push_back(std::move(row));
        } else {
            error = where + "'" + word + "' is neither 'rowsize' nor 'row'";
            return false;
        }
    }
    if (!sized) {
        error = "no 'rowsize' line";
        return false;
    }
    return true;
}

std::string formatBinaryTableSource(const BinaryTable& table) {
    static const char digits[] = "0123456789abcdef";
    std::string out = "# " + std::to_string(table.rows.size()) + " rows\nrowsize " + std::to_string(table.rowSize) +
                      "\n";
    for (const std::vector<uint8_t>& row : table.rows) {
        out += "row hex:";
        for (uint8_t b : row) {
            out.push_back(digits[b >> 4]);
            out.push_back(digits[b & 15]);
        }
        out += "\n";
    }
    return out;
}

}  // namespace titlekit
