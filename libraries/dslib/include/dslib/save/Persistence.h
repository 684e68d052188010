// The engine's save manager: the game registers the records it keeps (areas); the manager lays them
// out in the backup memory behind a header (magic, munged version, one CRC-32 per area), loads and
// checks them at start-up, resets what is damaged or from another version, and writes them back.
#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "dslib/core/math/Vector.h"
#include "dslib/scene/Event.h"

namespace dslib {

class BufferedForwardBackupStreamWrite;
class FontObject;
class NewSpriteObject;
class QuestionDialog;
struct QuestionEvent;

class Persistence : public Listener<QuestionEvent> {
public:
    enum SaveType : int32_t {
        SAVE_TYPE_INDICATOR = 0,
        SAVE_TYPE_ERASE = 1,
        SAVE_TYPE_FORMAT = 2,
        SAVE_TYPE_REPAIR = 3,
        SAVE_TYPE_DEFAULT = 4,
    };

    // Bits of getSaveSpriteFlags.
    enum : unsigned {
        SAVE_SPRITE_INDICATOR = 0x1,  // save type 0 shows the small indicator instead of the dialog
        SAVE_SPRITE_COVER = 0x2,      // and dims the screen behind it
    };
    static constexpr unsigned kSaveDialogId = 99999;
    static constexpr int kSaveScreenPriority = 32766;

    struct MemArea {
        void* data;
        uint32_t size;
        uint32_t offset;
        uint8_t hasCRC;
    };

    Persistence(unsigned alignment, unsigned areas);
    ~Persistence() override;
    Persistence(const Persistence&) = delete;
    Persistence& operator=(const Persistence&) = delete;

    // The save dialog was answered: takes the save screen down.
    void receive(Event<QuestionEvent> const& event) override;

    virtual bool loadGame();
    virtual void saveGame(bool, SaveType, bool);
    virtual void formatCard();
    virtual void eraseCard();
    virtual bool loadGameVersionMismatchHandler() { return false; }
    virtual void initializeDefaultsOfClearedSlots() = 0;
    virtual unsigned getBackupVersion() const = 0;
    virtual unsigned getMagicNumber() const = 0;
    virtual std::string getLoadingSpriteLocation() const = 0;
    virtual std::string getSaveIndicatorSpriteLocation() const { return getLoadingSpriteLocation(); }
    virtual std::string getCoverSpriteLocation() const { return "gui/coverPixel"; }
    virtual const basic_sVector<int>& getLoadingSpritePosition() const;
    virtual const basic_sVector<int>& getSaveIndicatorSpritePosition() const { return getLoadingSpritePosition(); }
    virtual unsigned getSaveSpriteFlags() const { return 0; }
    virtual bool getDisplaySaveSpriteOnBottomScreen() const { return true; }
    virtual bool getDialogButtonOkPosition(basic_sVector<int>&) const { return false; }

    // Offset 0xFFFFFFFF places the area after the previous one, aligned. Returns the area's index.
    unsigned registerMemAreaHelper(void* data, unsigned size, unsigned offset, bool crc);
    void clearMemArea(unsigned index);
    unsigned getMungedBackupVersion() const;

    void saveGameNow();
    void immediateSave();
    // The save pump: dormant unless a deferred save was started.
    void preFrame();
    void pauseUpdate();
    bool showingSaveGUI() const { return m_pDialog != nullptr || m_pSaveIndicator != nullptr; }
    void deleteSaveGUI();
    void forceUpdateSaveGUI();
    // The save screen for the current save type: the indicator (type 0 with SAVE_SPRITE_INDICATOR) or
    // the dialog with the text of the save type.
    void showSaveGUI();
    void showDialog(std::wstring const& text, bool withOk);
    // A sprite on the named resource, or on the placeholder when there is none (m_indicatorFound says
    // which).
    NewSpriteObject* createSaveAnimSprite(std::string const& name);

    static void errorCallback(unsigned code, bool flag);
    void printSaveTime() {}
    void printMemMap() {}

    // Read access for the derived record and for tests.
    unsigned getAreaCount() const { return m_areaCount; }
    unsigned getHeaderSize() const { return m_headerSize; }
    unsigned getAlignment() const { return m_alignment; }
    const MemArea& getArea(unsigned index) const { return m_pAreas[index]; }
    bool isAreaCleared(unsigned index) const { return index < m_areaCount && m_pCleared[index] != 0; }
    const uint32_t* getHeader() const { return m_pHeader; }
    bool isSaving() const { return m_saving != 0; }
    bool hasLoadError() const { return m_loadError != 0; }
    SaveType getSaveType() const { return m_saveType; }
    FontObject* getTextObject() const { return m_pTextObject; }
    QuestionDialog* getDialog() const { return m_pDialog; }
    NewSpriteObject* getSaveIndicator() const { return m_pSaveIndicator; }
    NewSpriteObject* getSaveCover() const { return m_pSaveCover; }
    bool isAnswered(unsigned index) const { return index < 2 && m_answered[index] != 0; }
    bool isIndicatorFound() const { return m_indicatorFound != 0; }

    static uint64_t ms_saveStartTime;

protected:
    std::list<BufferedForwardBackupStreamWrite*> m_deferredWriters;
    uint32_t m_areaCount;
    uint32_t m_headerSize;
    uint32_t* m_pHeader = nullptr;
    MemArea* m_pAreas = nullptr;
    uint8_t* m_pCleared = nullptr;
    FontObject* m_pTextObject = nullptr;
    QuestionDialog* m_pDialog = nullptr;
    NewSpriteObject* m_pSaveIndicator = nullptr;
    // The dimming cover behind the indicator (its owner), so that taking the screen down removes it too.
    NewSpriteObject* m_pSaveCover = nullptr;
    uint64_t m_messageEnd = 0;
    SaveType m_saveType = SAVE_TYPE_DEFAULT;
    int32_t m_countdown = 0;
    uint32_t m_alignment;
    uint8_t m_saving = 0;
    uint8_t m_loadError = 0;
    uint8_t m_deferred = 0;
    uint8_t m_answered[2] = {0, 0};
    uint8_t m_indicatorFound = 0;

private:
    void resetCard(SaveType type);
    // The indicator, over the dimming cover when the flags ask for it, in a screen root.
    void showSaveIndicator(unsigned flags);
};

}  // namespace dslib
