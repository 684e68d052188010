// Atomic file replacement: fopenAtomic writes to a temporary file in the same folder; fcloseAtomic
// flushes and syncs it, renames it over the target and syncs the folder, so a crash at any point
// leaves either the old file or the new one, whole.
#pragma once
#include "standin/Export.h"

#include <cstdio>
#include <functional>
#include <string>

// Only write modes ("w", "wb", "w+", "w+b") are supported; other modes fail with null. A path that is
// a symbolic link writes the file the link leads to (made there when missing), replaced beside it; the
// link stays. The new file keeps the old one's owner, group and permissions. A loop, or a path that
// leads to something other than a regular file, fails with null; so does a file this process could
// not open for writing in place (errno EACCES, EPERM, ...), and one whose owner it cannot keep.
STANDIN_API FILE* fopenAtomic(const char* path, const char* mode);
// Commits the file. Returns 0 on success; on failure the target is left as it was and EOF is
// returned. A stream that saw a write error is not committed: a writer that could not write
// everything drops its new file by closing it.
STANDIN_API int fcloseAtomic(FILE* stream);

// Removes, in the folder itself (not below it), the temporary files that atomic writes of the
// targets isTarget accepts (by file name) left when their writer died before committing or dropping
// them (a process killed in the middle of a save); called at start-up. A temporary that a live writer
// still holds, one of another target, a symbolic link and every committed file stay. Returns how
// many went.
STANDIN_API unsigned removeAtomicLeftovers(const char* folder,
                                           const std::function<bool(const std::string& name)>& isTarget);
