// A fresh folder per test under $BOWSHOP_TEST_TMP (or /tmp), removed with its contents at the end.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class TempDir {
public:
    TempDir()
    {
        // An unset or empty variable falls back to /tmp.
        const char* root = std::getenv("BOWSHOP_TEST_TMP");
        std::filesystem::path base = root && *root ? root : "/tmp";
        std::filesystem::create_directories(base);
        // mkdtemp rewrites the trailing XXXXXX in place, so it needs a writable, nul-terminated
        // copy of the pattern.
        std::string pattern = (base / "platform-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        // If mkdtemp fails, m_path stays empty and path() gives just "/".
        if (mkdtemp(buffer.data()))
            m_path = buffer.data();
    }
    ~TempDir()
    {
        std::error_code ignored;
        // The error_code overload keeps the destructor from throwing; a failed removal is ignored.
        std::filesystem::remove_all(m_path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder, ending in "/".
    std::string path() const { return m_path + "/"; }

    std::string write(const std::string& name, const std::string& bytes) const
    {
        const std::string full = path() + name;
        // The temporary stream is closed at the end of this statement, so the bytes are on disk
        // before the path is returned.
        std::ofstream(full, std::ios::binary) << bytes;
        return full;
    }

    static std::string read(const std::string& full)
    {
        std::ifstream in(full, std::ios::binary);
        // Reads the whole file as bytes; a file that cannot be opened gives an empty string.
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::string m_path;
};
