// The folders a run reads and writes, checked before the module starts: what would stop the game
// later (a save folder it cannot write, a title it cannot read) is bad use said at once, with the path
// and the reason.
#pragma once
#include "Options.h"
#include "standin/Settings.h"

#include <string>

namespace runner {

// The title folder exists, is a folder that can be read and entered, and is not empty.
bool checkTitleFolder(const std::string& folder, std::string& error);

// Every folder the run writes in, checked as it will be made, nothing made: a run refused here leaves
// none behind. The players' data folder, the current player's folders, the folder a linked save leads
// into, the trace folder and the screenshots' folders. A data folder whose lock file is there already
// is taken for this run here, so that one held by another run, or a lock that is no file, is refused
// before the run waits for anything.
bool checkRunFolders(const Options& options, const standin::Settings& settings, std::string& error);

// After checkRunFolders: those folders made when missing (never the linked save's) and checked to take
// a file, the data folder taken for this run if it is not yet (a second host on it is bad use), and
// the temporaries that a run killed in the middle of writing one of the player's files left there
// removed.
bool prepareRunFolders(const Options& options, const standin::Settings& settings, std::string& error);

// The name of the lock file that the data folder of a run holds, locked for as long as the run lasts.
constexpr const char* kLockFile = ".bowshop-host.lock";

}  // namespace runner
