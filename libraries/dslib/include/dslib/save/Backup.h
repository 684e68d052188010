// The emulated backup memory: the player's save file "<data path>SAVE.DAT" read and written by byte
// offset as if it were the handheld's save chip. Byte n of the file is byte n of the memory; the file
// is only as long as the highest byte written, and reads past its end give zeros.
#pragma once

#include <cstdint>
#include <string>

namespace dslib {

class Backup {
public:
    // Bytes of the emulated memory.
    static constexpr uint32_t kSize = 0x100000;

    using ErrorCallback = void (*)(unsigned code, bool flag);

    // Builds the path and creates the file as 1024 zero bytes when it does not exist (where a
    // symbolic link leads, when the save is one, named in the missing-data report). What stands at
    // the path and is no file the game can read (a folder, a device, a link that loops, a file it may
    // not read) is named in the report and left as it is: every read and write of it fails.
    static bool init();
    static void deinit() {}
    static bool isInitialized();
    static const char* getName() { return nullptr; }
    // The save file's path (empty until init).
    static const char* getPath();

    // What is wrong with the save file's length, for keepDamaged: empty when it fits the memory.
    // A longer file is damaged even where the memory's part of it is good; only that part is read,
    // and writes replace the file with it.
    static std::string lengthFault();

    // Called before a save that fails its checks is reset (or, for a file longer than the memory, goes
    // on as the memory's part of it): keeps every byte of the file and names the save in the
    // missing-data report, with what failed and where the bytes are. They go under the first of
    // "<data path>SAVE.DAT.damaged", "SAVE.DAT.damaged.1", ... that nothing holds, so nothing kept
    // before is replaced: copied, or moved when there is no room for a copy. A moved save that nothing
    // can then be written in place of is moved back. Where the bytes are kept nowhere, the save is
    // left untouched: every later write fails, as a save that cannot be written does. An empty file or
    // one of only zero bytes within the memory (the first start's) is not damage: nothing is kept or
    // reported. Once a run: the first call keeps the bytes whole.
    static void keepDamaged(const char* what);
    // keepDamaged in two steps, for a caller that learns all that failed only after the bytes must be
    // safe: keeps them, true when there was damage to keep; then names it, once a run.
    static bool keepDamagedBytes();
    static void reportDamaged(const char* what);
    // Whether the save was moved to where its damaged bytes are kept and nothing is in its place yet:
    // the memory reads as blank, and the next save writes every page of it.
    static bool wasMovedAside();

    // 0 on success, 1 on failure (after the error callback).
    static unsigned read(unsigned offset, void* buffer, unsigned count);
    static unsigned readAsync(unsigned offset, void* buffer, unsigned count) { return read(offset, buffer, count); }
    static unsigned write(unsigned offset, const void* data, unsigned count);
    static unsigned writeAsync(unsigned offset, const void* data, unsigned count) { return write(offset, data, count); }

    // Every write between beginBatch and commitBatch lands in the file in one atomic replacement, so
    // an interrupted batch leaves the file as it was before it. Reads inside a batch see its writes.
    // commitBatch writes nothing when nothing was written; 0 on success, 1 on failure.
    static void beginBatch();
    static unsigned commitBatch();
    static bool inBatch();

    static void setErrorCallback(ErrorCallback callback);
    static void errorCallback(unsigned code, bool flag);
    static bool isBusyReading() { return false; }
    static bool isBusyWriting() { return false; }
    static bool handleResult(bool) { return false; }
    static void printResult(unsigned) {}
};

}  // namespace dslib
