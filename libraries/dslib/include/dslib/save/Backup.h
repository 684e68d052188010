// The emulated backup memory: the player's save file "<data path>SAVE.DAT" read and written by byte
// offset as if it were the handheld's save chip. Byte n of the file is byte n of the memory; the file
// is only as long as the highest byte written, and reads past its end give zeros.
#pragma once

#include <cstdint>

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

    // Called before a save that fails its checks is reset: keeps the file's bytes as they are in
    // "<data path>SAVE.DAT.damaged" (replacing an earlier copy) and names the save in the
    // missing-data report, with what failed. An empty file or one of only zero bytes (the first
    // start's) is not damage: nothing is kept or reported. A copy that fails does not stop the game.
    static void keepDamaged(const char* what);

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
