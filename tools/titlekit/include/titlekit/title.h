// Building a title's folder from its sources, as `titlekit title` does for the sample title. Every
// source is text below the source folder (each kind is optional):
//   files/                       copied as they stand; one of a kind the game reads must read as the
//                                game reads it (a PNG, a background, a clip, JSON, a table, ...)
//   archive/                     packed into the asset archive fs.arc; a .json file must read as the
//                                game's JSON reader reads it, and goes in without a byte-order mark
//   resources.txt, resources/*.txt   sprites and parameter records, all into the one table game.rdt
//   lines.txt, lines/*.txt       "CLIP_NAME.ogg = the sentence", spoken into audio/CLIP_NAME.ogg
//   sounds.txt, sounds/*.txt     "CLIP_NAME.ogg = <sox synthesis arguments>", into audio/CLIP_NAME.ogg
//   levels/<name>.txt            level sources (titlekit/level.h), into levels/<name>leveldata.blob
//   tables/<name>.txt            binary tables (titlekit/table.h), into csv/<name>.dat
//   strings/<table>.txt, fonts/<name>.txt, backgrounds.txt
// A text of strings/ must not hold a character that no font of the title (made from fonts/, or a .fnt
// of files/ or archive/) has a glyph for: the game would draw it as '?'.
// A text source may begin with a UTF-8 byte-order mark and end its lines with CRLF; neither is part
// of its text. Files of a folder are read in sorted order. Files that the engine's file manager finds
// are written lower-cased, as it asks for them, also those of files/; clips, and the other files whose
// readers ask for them by their exact names (meta.inf, the picker's pictures, system/art/, ...), keep
// their names. Each file of the title has one source: a file that two make is refused, naming both
// (an archive member makes the file of its name too: the game looks in the archive first).
// The same sources give the same bytes.
#pragma once
#include <functional>
#include <string>

#include "titlekit/titleclips.h"

namespace titlekit {

// The default cache of spoken and synthesised clips: "<out>.cache" beside the title's folder, so that
// it is not shipped with the title.
std::string defaultClipCache(const std::string& out);

// Builds the title into out (made when missing). tools.cacheFolder empty means defaultClipCache(out).
// The build keeps a record of the files it writes in out (".titlekit-files"): a rebuild replaces them
// and removes those it no longer makes, with the folders they leave empty, and leaves every other file
// as it is; a file it replaces keeps its owner and group. It is refused when such a file is where one
// of its own goes (unless it holds the same bytes), when the record is damaged, when a file it would
// replace is not one it could write in place or keep the owner of, and, before any work, when out or
// the cache lies inside a folder that it reads. Nothing in out changes unless every step succeeds. One
// build at a time in out: a build waits for the one running there to end, and calls waiting before it
// does. False with the reason in error: "<step>: <reason>" on the first failing step.
bool buildTitle(const std::string& source, const std::string& out, const ClipTools& tools, std::string& error,
                const std::function<void()>& waiting = {});

}  // namespace titlekit
