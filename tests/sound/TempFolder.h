// A per-test folder under $BOWSHOP_TEST_TMP (or /tmp), removed with its contents at the end.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace soundtest {

class TempFolder {
public:
    TempFolder() {
        const char* base = std::getenv("BOWSHOP_TEST_TMP");
        std::filesystem::path root = base && *base ? base : "/tmp";
        std::error_code ec;
        std::filesystem::create_directories(root, ec);
        std::string pattern = (root / "sound-XXXXXX").string();
        if (char* made = mkdtemp(pattern.data())) m_path = std::string(made) + "/";
    }
    ~TempFolder() {
        std::error_code ec;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Ends in "/"; empty when the folder could not be made.
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

}  // namespace soundtest
