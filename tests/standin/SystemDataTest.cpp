/*
 * Checks that CSystemData and BaseUtils take their folders, ids and platform name from the current
 * settings, and that art, font and audio lookups resolve names only inside their folders. Each
 * test gets the StandinTest fixture's private folder and settings, and changes settings through
 * apply() before asking the singleton again. Lookups return the path a name would have even when
 * no file is there, and return an empty string for names they refuse.
 */
#include "StandinTestSupport.h"
#include "SystemData.h"

#include <sys/stat.h>

using standin_test::makeFolder;
using standin_test::writeFile;

namespace {
// The fixture gives each test a fresh folder and settings pointing into it; both are put back
// after the test.
struct SystemDataTest : standin_test::StandinTest {};
}  // namespace

// The title folder serves as both current title and cart, the program-files folder is the test
// folder itself, and the base and tutorial folders are built by appending to the title folder.
TEST_F(SystemDataTest, PathsComeFromTheSettings) {
    CSystemData* data = CSystemData::Instance();
    const std::string title = m_settings.titlePath;
    EXPECT_EQ(data->GetCurrentTitlePath().raw(), title);
    EXPECT_EQ(data->GetCartPath().raw(), title);
    EXPECT_EQ(data->GetProgramFilesPath().raw(), m_folder.path());
    EXPECT_EQ(data->GetBasePath().raw(), title + "system/");
    EXPECT_EQ(data->GetBaseTutorialPath().raw(), title + "system/tutorials/");
    EXPECT_EQ(data->GetRootPath().raw(), "/");
    // Every folder path ends in a slash, so callers can append a file name to it directly.
    for (const Glib::ustring& path : {data->GetProgramFilesPath(), data->GetBasePath(), data->GetRootPath()}) {
        EXPECT_EQ(path.raw().back(), '/');
    }
    // The ids are changed after the singleton already exists, so the expectations hold only if it
    // reads the settings at each call rather than keeping earlier values.
    standin::Settings settings = m_settings;
    settings.playerId = 42;
    settings.packageId = 9;
    apply(settings);
    EXPECT_EQ(data->GetCurrentPlayerID(), 42u);
    EXPECT_EQ(data->GetCurrentGamePackageID(), 9u);
}

// The two numbers become two nested folders under the data folder, in argument order: (3, 77)
// gives dataPath + "3/77/".
TEST_F(SystemDataTest, LocalDataPathIsCreated) {
    const std::string expected = m_settings.dataPath + "3/77/";
    EXPECT_EQ(CSystemData::Instance()->GetLocalDataPath(3, 77).raw(), expected);
    struct stat info;
    // The call must have created the folder on disk, not just built its name.
    ASSERT_EQ(stat(expected.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // A second call for the same ids must still give the path rather than fail because the folder
    // exists.
    EXPECT_EQ(CSystemData::Instance()->GetLocalDataPath(3, 77).raw(), expected) << "an existing folder is fine";
}

// Only a whole ".." segment is refused: "a..b.png" and "..png" are ordinary names. A single
// leading slash is dropped, so "/icon.png" resolves like "icon.png". Names that climb out of the
// art folder or name no file at all ("", "/", "..") give an empty string.
TEST_F(SystemDataTest, ArtAndFontsStayInTheirFolders) {
    const std::string art = m_settings.artPath;
    struct Case {
        const char* name;
        const char* expected;  // relative to the art folder; null: refused
    };
    const Case cases[] = {
        {"button.png", "button.png"},
        {"/icon.png", "icon.png"},  // the engine's names may start with a slash
        {"ui/button.png", "ui/button.png"},
        {"a..b.png", "a..b.png"},
        {"..png", "..png"},
        {"missing.png", "missing.png"},  // not found: the path it would have
        {"../secret.png", nullptr},
        {"ui/../../secret.png", nullptr},
        {"ui/..", nullptr},
        {"..", nullptr},
        {"/", nullptr},
        {"", nullptr},
    };
    // A refused name gives an empty string, and any other name gives the art folder plus the
    // expected relative path, whether or not the file exists.
    for (const Case& c : cases) {
        const std::string found = CSystemData::Instance()->FindArt(c.name).raw();
        if (c.expected == nullptr) {
            EXPECT_EQ(found, "") << c.name;
        } else {
            EXPECT_EQ(found, art + c.expected) << c.name;
        }
    }
    // Fonts follow the same rules in their own folder, so a climbing name gives an empty string.
    EXPECT_EQ(CSystemData::Instance()->FindFont("WempPropBold.ttf").raw(), m_settings.fontPath + "WempPropBold.ttf");
    EXPECT_EQ(CSystemData::Instance()->FindFont("../../etc/passwd").raw(), "");
}

// The audio folders are searched in their listed order. A file found in several of them comes from
// the first, and a name found nowhere gets the first folder's path.
TEST_F(SystemDataTest, AudioIsSearchedInTheFoldersInOrder) {
    standin::Settings settings = m_settings;
    settings.audioPaths = {m_folder.path() + "voice", m_folder.path() + "music"};
    apply(settings);
    makeFolder(m_folder.path() + "voice");
    makeFolder(m_folder.path() + "music");
    writeFile(m_folder.path() + "music/both.ogg", "x");
    writeFile(m_folder.path() + "voice/both.ogg", "x");
    writeFile(m_folder.path() + "music/music.ogg", "x");
    // A folder named like a clip does not count as found.
    makeFolder(m_folder.path() + "voice/folder.ogg");
    CSystemData* data = CSystemData::Instance();
    // both.ogg exists in both folders and voice is listed first, so the voice copy wins even
    // though the music copy was written first.
    EXPECT_EQ(data->FindAudio("both.ogg").raw(), m_folder.path() + "voice/both.ogg");
    EXPECT_EQ(data->FindAudio("music.ogg").raw(), m_folder.path() + "music/music.ogg");
    // none.ogg exists nowhere, so the result falls back to the first folder.
    EXPECT_EQ(data->FindAudio("none.ogg").raw(), m_folder.path() + "voice/none.ogg");
    EXPECT_EQ(data->FindAudio("folder.ogg").raw(), m_folder.path() + "voice/folder.ogg") << "a folder is not a clip";
}

// secret.ogg sits in the test folder, one level above each audio folder. Every way of reaching it
// by climbing must be refused even though the file exists.
TEST_F(SystemDataTest, AudioStaysInItsFolders) {
    standin::Settings settings = m_settings;
    settings.audioPaths = {m_folder.path() + "voice", m_folder.path() + "music"};
    apply(settings);
    makeFolder(m_folder.path() + "voice");
    makeFolder(m_folder.path() + "music");
    writeFile(m_folder.path() + "secret.ogg", "x");
    writeFile(m_folder.path() + "music/song.ogg", "x");
    struct Case {
        const char* name;
        const char* expected;  // relative to the test folder; null: refused
    };
    const Case cases[] = {
        {"/song.ogg", "music/song.ogg"},  // leading slashes name the folder itself
        {"a..b.ogg", "voice/a..b.ogg"},
        {"../secret.ogg", nullptr},  // exists, but outside every audio folder
        {"../../secret.ogg", nullptr},
        {"music/../../secret.ogg", nullptr},
        {"..", nullptr},
        {"/", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        const std::string found = CSystemData::Instance()->FindAudio(c.name).raw();
        if (c.expected == nullptr) {
            EXPECT_EQ(found, "") << c.name;
        } else {
            EXPECT_EQ(found, m_folder.path() + c.expected) << c.name;
        }
    }
}

// FileExists is true only for an existing regular file: a missing name, a folder and an empty path
// all give false.
TEST_F(SystemDataTest, BaseUtilsReportsPlatformAndFiles) {
    standin::Settings settings = m_settings;
    settings.platformName = "PERISTAL";
    apply(settings);
    EXPECT_EQ(BaseUtils::Instance()->GetPlatformName().raw(), "PERISTAL");
    writeFile(m_folder.path() + "file", "x");
    EXPECT_TRUE(BaseUtils::Instance()->FileExists(m_folder.path() + "file"));
    EXPECT_FALSE(BaseUtils::Instance()->FileExists(m_folder.path() + "nothing"));
    EXPECT_FALSE(BaseUtils::Instance()->FileExists(m_folder.path()));
    EXPECT_FALSE(BaseUtils::Instance()->FileExists(""));
}
