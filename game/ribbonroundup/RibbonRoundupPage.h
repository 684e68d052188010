// The ribbon roundup's board: nine check-box ribbons in three rows of three, each with an icon that
// shows its kind, the player's selection of at most two ribbons, the search for a matching pair on
// the board, and the counter of matches. The rules of play belong to the match page built on it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dslib/core/Ref.h"
#include "dslib/core/math/Vector.h"
#include "game/minigame/MinigamePage.h"
#include "game/ribbonroundup/RibbonRoundupDefs.h"

namespace dslib {
class NewCheckbox;
class NewLabel;
class NewSpriteObject;
class Object;
}  // namespace dslib

namespace game {

class RibbonRoundupGame;

class RibbonRoundupPage : public MinigamePage {
public:
    static dslib::GenericMenuID const ID;
    static constexpr unsigned kNumRibbons = 9;
    static constexpr unsigned kRowLength = 3;
    static constexpr unsigned kNoRibbon = 0xFFFFFFFFu;

    // One ribbon; the widgets belong to the menu.
    class RibbonData {
    public:
        RibbonData(dslib::NewCheckbox* checkBox, dslib::NewSpriteObject* icon);

        void setType(char letter, bool lowerCase);
        void setType(rrgdefs::Color colour, rrgdefs::Pattern pattern);
        // A colour or pattern kind, else a letter kind; the "none" kind changes nothing.
        void setType(rrgdefs::RibbonType const& kind);

        rrgdefs::RibbonType const& getType() const { return m_type; }
        dslib::NewCheckbox* getCheckBox() const { return m_pCheckBox; }
        dslib::NewSpriteObject* getIcon() const { return m_pIcon; }

    private:
        void showArt();

        rrgdefs::RibbonType m_type;
        dslib::NewCheckbox* m_pCheckBox;
        dslib::NewSpriteObject* m_pIcon;
    };

    struct RibbonDataPair {
        dslib::Ref<RibbonData> first;
        dslib::Ref<RibbonData> second;
    };

    RibbonRoundupPage(std::string const& menuName, RibbonRoundupGame* hub, unsigned menuId);
    ~RibbonRoundupPage() override;

    dslib::GenericMenuID getClassId() const override { return ID; }
    bool isA(dslib::GenericMenuID id) const override { return id == ID || MinigamePage::isA(id); }

    // The k-th selected ribbon, or kNoRibbon.
    unsigned getSelectedRibbonIndex(unsigned k) const;
    // A third pick starts a new selection. The page's own picks send no button event.
    void selectRibbon(unsigned index);
    // Puts the box up whether or not it was selected.
    void unselectRibbon(unsigned index);
    void clearSelectedRibbons();
    unsigned getNumSelectedRibbons() const { return static_cast<unsigned>(m_selection.size()); }

    void setRibbonsTouchable(bool touchable);
    void refreshMatchCountLabel();
    // Two ribbons whose kinds match, searched from the first selected ribbon or, with none selected,
    // from a random one; empty when no two match.
    dslib::Ref<RibbonDataPair> getMatchingPair() const;
    // The search from ribbon start on: for each ribbon in turn, the first later ribbon (round the
    // board) of a matching kind.
    dslib::Ref<RibbonDataPair> findMatchingPairFrom(unsigned start) const;

    dslib::Ref<RibbonData> const& getRibbon(unsigned index) const { return m_ribbons[index]; }
    dslib::basic_sVector<int> const& getHomePosition(unsigned index) const { return m_homePositions[index]; }
    uint32_t getMatchCount() const { return m_matchCount; }
    dslib::NewLabel* getCountLabel() const { return m_pCountLabel; }
    dslib::Object* getCounter() const { return m_pCounter; }

protected:
    // The menu object of that name and kind; a missing one is reported on the debug output, so that
    // a title without it still runs.
    template <class T>
    T* findObject(std::string const& name) const
    {
        T* object = dynamic_cast<T*>(getObject(name));
        if (object == nullptr) {
            reportMissing(name);
        }
        return object;
    }
    void reportMissing(std::string const& name) const;

    std::vector<dslib::Ref<RibbonData>> m_ribbons;
    std::vector<dslib::basic_sVector<int>> m_homePositions;
    std::vector<uint32_t> m_selection;
    uint32_t m_matchCount = 0;
    dslib::NewLabel* m_pCountLabel = nullptr;
    dslib::Object* m_pCounter = nullptr;
};

}  // namespace game
