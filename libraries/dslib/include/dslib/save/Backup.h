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

    // Builds the path and creates the file as 1024 zero bytes when it does not exist.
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
    // missing-data report, with what failed and where the bytes are. They are copied to
    // "<data path>SAVE.DAT.damaged" (replacing an earlier copy), or moved there when there is no room
    // for a copy; a name that cannot take them gives way to "SAVE.DAT.damaged.1" and on. Where none
    // takes them, the save is left untouched: every later write fails, as a save that cannot be
    // written does. An empty file or one of only zero bytes within the memory (the first start's) is
    // not damage: nothing is kept or reported. Once a run: the first call keeps the bytes whole.
    static void keepDamaged(const char* what);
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
