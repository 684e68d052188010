// The trace files of a run (the usage log, the sound trace and the missing-data report in the
// settings' trace folder): whether they were all written. The first failed write of each file is said
// on standard error when it happens, with the file and the reason.
#pragma once
#include "standin/Export.h"

namespace standin {

// True once a write to any trace file failed, or, given a file name ("missing.jsonl"), to that one.
STANDIN_API bool traceWriteFailed(const char* name = nullptr);

}  // namespace standin
