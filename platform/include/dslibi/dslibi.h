// The platform layer: the engine's only way to the platform's files, touches, input switch, screen
// brightness and screen set-up. Free functions on caller-owned records, callable from C and C++.
#pragma once

#include <stdint.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
    DSLIBI_PATH_MAX = 1024,           // bytes of a record's path, the terminating NUL included
    DSLIBI_FILE_DIR = 0x1,            // flags: the path is a directory
    DSLIBI_FILE_WRITE = 0x2,          // flags: open for writing (set by the caller before opening)
    DSLIBI_TOUCH_STACK_SIZE = 3,
    DSLIBI_TOUCH_DOWN = 0,            // phase of a touch in progress
    DSLIBI_TOUCH_UP = 3               // phase of a touch that has ended
};

// A file of the engine. The read descriptor and the write stream are kept apart: a FILE* does not
// fit the 32-bit handle the device used, and mixing the two would make a stream look like a
// descriptor.
typedef struct DSLIBI_FileInfo {
    char path[DSLIBI_PATH_MAX];
    uint32_t length;                  // learnt when the file is opened
    uint32_t flags;                   // DSLIBI_FILE_DIR, DSLIBI_FILE_WRITE
    int32_t fd;                       // read mode: the descriptor, -1 when closed
    FILE* stream;                     // write mode: the atomic stream, null when closed
    uint32_t position;                // the position the layer tracks
    uint8_t valid;                    // the path exists (and the record is usable)
} DSLIBI_FileInfo;

// One touch: x and y in screen pixels, phase DSLIBI_TOUCH_DOWN or DSLIBI_TOUCH_UP.
typedef struct DSLIBI_Touch {
    int32_t x;
    int32_t y;
    int32_t phase;
} DSLIBI_Touch;

// Touches waiting for the engine, oldest first, filled from the back by the host glue and consumed
// from the front by the engine's input source.
extern DSLIBI_Touch g_touchStack[DSLIBI_TOUCH_STACK_SIZE];
extern uint32_t g_touchStackTouches[DSLIBI_TOUCH_STACK_SIZE];
extern int32_t g_touchStackDepth;

// The title's directory (ends in "/") and the current player's data directory, set by the host
// application at start-up; at most 1023 characters each, NUL-terminated.
extern char g_APPBASE[DSLIBI_PATH_MAX];
extern char g_DOCBASE[DSLIBI_PATH_MAX];

// -16..16: negative fades towards black, positive towards white, +-16 opaque, 0 none. Starts at 16.
extern int32_t g_screenBrightness;
// The display size, read once from the platform by DSLIBI_SetupGraphicsView (0 until then).
extern int32_t g_backingScreenWidth;
extern int32_t g_backingScreenHeight;

// Files. Relative names are joined to the base directory set by DSLIBI_InitFS.
void DSLIBI_InitFS(const char* base);
// Returns 1 when the path exists. A base plus name that does not fit the record gives an invalid
// record (never a cut path, which could name another file).
int DSLIBI_InitFileInfo(const char* name, DSLIBI_FileInfo* record, int absolute);
int DSLIBI_OpenFile(DSLIBI_FileInfo* record);
// The count the system call returned, added to the tracked position; -1 on failure (the position
// is kept); 0 for an invalid record or a write-mode record without a stream.
int DSLIBI_ReadFile(DSLIBI_FileInfo* record, void* buffer, int count);
int DSLIBI_WriteFile(DSLIBI_FileInfo* record, const void* data, int count);
// origin: 0 start, 1 current, 2 end. Returns the tracked position.
int DSLIBI_SetPosition(DSLIBI_FileInfo* record, int offset, int origin);
int DSLIBI_GetPosition(const DSLIBI_FileInfo* record);
int DSLIBI_GetFileLength(const DSLIBI_FileInfo* record);
int DSLIBI_IsFile(const DSLIBI_FileInfo* record);
int DSLIBI_IsDir(const DSLIBI_FileInfo* record);
// A write-mode record is committed here (the new contents replace the old file), unless a write
// through it failed: the old file then stays as it was, byte for byte.
void DSLIBI_CloseFile(DSLIBI_FileInfo* record);
void DSLIBI_FlushFile(DSLIBI_FileInfo* record);

// Title data the game asked for and did not get, or got damaged (and a player's save that failed its
// checks): the one way engine and game report it to the platform. Call it only where the game has
// finally failed to get the item (not for an optional probe or a candidate that a fallback
// replaces). name is as the game asked for it, reason starts with "not found" or "damaged". The
// platform keeps each kind and name once, so repeats are cheap.
enum {
    DSLIBI_DATA_FILE = 0,      // a file of the title's folder or archive, by path
    DSLIBI_DATA_MEMBER,        // a member of the asset archive that its directory lists but cannot give
    DSLIBI_DATA_RESOURCE,      // a named resource (sprite, parameters, binary)
    DSLIBI_DATA_MENU,          // a JSON menu description, json/<name>.json
    DSLIBI_DATA_STRING,        // a text of a string table, "<table>:<id>"
    DSLIBI_DATA_CLIP,          // a voice, music or effect clip, by the name the game played
    DSLIBI_DATA_LEVEL,         // a level file, /levels/<name>LevelData.blob
    DSLIBI_DATA_TABLE,         // a binary table (/csv/, key maps)
    DSLIBI_DATA_FONT,          // a font, by its resource name
    DSLIBI_DATA_SAVE,          // the player's save, SAVE.DAT, found damaged (and kept)
    DSLIBI_DATA_KIND_COUNT
};
void DSLIBI_ReportMissingData(int kind, const char* name, const char* reason);

// Input and screen.
void DSLIBI_RegisterTouches(int count, const DSLIBI_Touch* touches, int force);
void DSLIBI_SetInputActivityStatus(int on);
void DSLIBI_SetScreenBrightness(int brightness);
void DSLIBI_SetupGraphicsView(void);
void DSLIBI_InitCRC(void);

void checkGLError(const char* what, const char* file, unsigned line);
void updateTempJoypad(void);

#ifdef __cplusplus
}
#endif
