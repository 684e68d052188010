// The title's folder as the build shares it with its user. The build replaces or removes only what it
// wrote there itself, which it keeps a record of in the folder (kTitleRecord): a file of anyone else's
// stays as it is, and one where the build would put its own file stops the build. The steps write into
// a fresh folder of their own inside the title's folder, moved into place only when every step has
// succeeded, so that a build that fails leaves the title as it was. One build at a time: the title's
// folder is locked (flock) from before the record is read until after it is written last.
#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace titlekit {

// The record's name in the title's folder.
extern const char* const kTitleRecord;

class TitleOutput {
public:
    TitleOutput() = default;
    // Removes the steps' folder with whatever is left in it, and, unless the build was committed, the
    // folders open made that are left empty: a first build that fails leaves no title's folder.
    ~TitleOutput();
    TitleOutput(const TitleOutput&) = delete;
    TitleOutput& operator=(const TitleOutput&) = delete;

    // Makes the title's folder when it is missing, waits for a build running in it to end (calling
    // waiting first, when it has to), and makes the steps' folder in it, after removing those of builds
    // killed before they could (which no running build holds); false with the reason.
    bool open(const std::filesystem::path& out, const std::function<void()>& waiting, std::string& error);
    // Where the steps write.
    std::filesystem::path staging() const { return m_temp / "title"; }
    // The message with the paths in the steps' folder named where their files go in the title's
    // folder: the steps' folder is gone when the user reads it.
    std::string named(const std::string& message) const;

    // Moves what the steps wrote into the title's folder and removes the files an earlier build wrote
    // that this one did not, with the folders they leave empty; a replaced file's owner and group stay.
    // Refused, changing nothing, when something the build did not write is where one of its files goes,
    // when the record is damaged, or when a file it replaces is not one it could write in place or keep
    // the owner of. False with the reason, which says whether the title was changed.
    bool commit(std::string& error);

private:
    std::filesystem::path m_out;
    std::filesystem::path m_temp;
    int m_lock = -1;     // the steps' folder, locked while the build runs
    int m_outLock = -1;  // the title's folder, locked while the build runs
    std::vector<std::filesystem::path> m_made;  // the folders open made, deepest first
};

}  // namespace titlekit
