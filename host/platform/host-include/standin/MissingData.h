// The missing-data report: what the module asked of its title and did not get, or got damaged. It is
// the contract between the game and its title: a complete title leaves it empty.
//
// Each distinct item (a kind and a name) is recorded once, with the reason and the host frame in
// which it was first asked for, as one JSON line in <trace folder>missing.jsonl:
//   {"kind":"menu","name":"json/Title.json","reason":"damaged: Line 3, Column 5: ...","frame":31}
// Kinds: "file", "member" (of the asset archive), "resource", "menu", "string", "clip", "level",
// "table", "font", and "save" (the player's save, found damaged, or one the game cannot read or
// write). Reasons start with "not found" or "damaged", and the save's also with "cannot be read" or
// "cannot be written". Without a trace folder the items
// are only counted, so that the host can still say that something is missing.
#pragma once
#include "standin/Export.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace standin {

class STANDIN_API MissingData {
public:
    // Records one item. A repeat of a recorded kind and name costs a hash and a set lookup: no
    // allocation, no file access.
    static void report(const char* kind, const char* name, const char* reason);
    // Distinct items recorded since the last reset.
    static size_t count();
    // Those of one kind.
    static size_t countOf(const char* kind);
    // The reason of the first item of the kind; empty when there is none.
    static std::string firstReasonOf(const char* kind);
    // The host frame that new items are stamped with (frames count from 0, as the host's --shot).
    static void setFrame(uint64_t frame);
    // Forgets every item and, when the settings name a trace folder, starts an empty missing.jsonl
    // there, so that a run that misses nothing leaves an empty file rather than none.
    static void reset();
};

}  // namespace standin
