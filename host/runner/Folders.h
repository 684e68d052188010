// The folders a run reads and writes, checked before the module starts: what would stop the game
// later (a save folder it cannot write, a title it cannot read) is bad use said at once, with the path
// and the reason.
#pragma once
#include "standin/Settings.h"

#include <string>

namespace runner {

// The title folder exists, is a folder that can be read and entered, and is not empty.
bool checkTitleFolder(const std::string& folder, std::string& error);

// Makes the folder (and its parents) when missing and checks that a file can be written in it;
// what ("data", "trace") names it in the message.
bool prepareFolder(const std::string& folder, const char* what, std::string& error);

// Makes the folder when missing; a folder whose files are checked as they are written (screenshots).
bool makeFolder(const std::string& folder, const char* what, std::string& error);

// The players' data folder of the run, ready for the game: writable, taken for this run (a second
// host on it is bad use), the current player's folders made and writable, as is the folder a linked
// save leads into (never made), and the temporaries that a run killed in the middle of writing one of
// the player's files left there removed.
bool prepareDataFolder(const standin::Settings& settings, std::string& error);

// The name of the lock file that the data folder of a run holds, locked for as long as the run lasts.
constexpr const char* kLockFile = ".bowshop-host.lock";

}  // namespace runner
