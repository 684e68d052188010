/*
 * Builds a bow around an optional word. setInfo makes the plaque child on the first word and only
 * swaps its icon afterwards. setState hides or re-activates the bow and hands every state but gone
 * to the plaque. receive, update and contains behave according to the page's class or type. A
 * finished effect turns a highlighted bow gone, and on the bonus-match page a gone bow is then
 * marked for removal on its next update.
 */
#include "game/butterflybows/ButterflyBow.h"

#include "game/butterflybows/ButterflyBowsBonusMatch.h"
#include "game/butterflybows/ButterflyBowsWordMatch.h"
#include "game/minigame/MinigameDefs.h"
#include "game/minigame/MinigamePage.h"

namespace game {

namespace {

constexpr int kPlaquePriority = 10;

bool isPageOfClass(MinigamePage const* page, dslib::GenericMenuID id)
{
    return page != nullptr && page->getClassId() == id;
}

}  // namespace

ButterflyBow::ButterflyBow(dslib::ResourceRef<dslib::ResourceData, 0> const& resource,
                           dslib::basic_sVector<int> const& position, dslib::Ref<bbgdefs::BBGWordInfo> const& word,
                           MinigamePage* page)
    : ButterflyBowTouchable(position, page, resource),
      m_pageType(page != nullptr ? page->getPageType() : MinigamePage::PAGE_EXTRA)
{
    setPriority(PRIORITY);
    setCameraIndices(0, 0);
    setInfo(word);
    // m_state starts as STATE_UNSET, so this call always counts as a change and activates the bow
    // if it is not active.
    setState(STATE_NORMAL, false);
    playAnim(true, false);
}

ButterflyBow::~ButterflyBow()
{
    m_plaque.reset();
    m_word.dereference();
}

bool ButterflyBow::instanceOf(unsigned id) const
{
    return id == CLASS_ID || ButterflyBowTouchable::instanceOf(id);
}

void ButterflyBow::setInfo(dslib::Ref<bbgdefs::BBGWordInfo> const& word)
{
    m_word = word;
    // Without a word the plaque is dropped, and contains then accepts touches only on extra pages.
    if (!m_word) {
        m_plaque.reset();
        return;
    }
    std::string const path = getCurricularIconRsrcPath(m_word->word, CURRICULAR_ICON_PLAIN);
    if (!m_plaque) {
        m_plaque.reset(new IconPlaque(this));
        m_plaque->setCameraIndices(getFirstCameraIndex(), getSwappedCameraIndex());
        m_plaque->setPriority(kPlaquePriority);
        m_plaque->lowerFlags(FLAG_OWNED);
        m_plaque->raiseFlags(FLAG_RELATIVE);
        m_plaque->setPosition(dslib::basic_sVector<int>(0, 0, 0));
        m_plaque->setIcon(path);
        add(m_plaque.get());
    } else {
        m_plaque->setIcon(path);
    }
    m_plaque->setState(IconPlaque::STATE_NORMAL, false);
}

void ButterflyBow::setState(ButterflyBowState state, bool playPlaqueAnim)
{
    // States above STATE_GONE, STATE_UNSET included, are ignored.
    if (state > STATE_GONE) {
        return;
    }
    if (state != m_state) {
        m_state = state;
        if (state == STATE_GONE) {
            setVisible(false);
            // Only the word-match page deactivates a gone bow; elsewhere it is just hidden.
            if (isPageOfClass(m_page, ButterflyBowsWordMatch::ID)) {
                setActive(false);
            }
        } else if (!hasFlags(FLAG_ACTIVE)) {
            setActive(true);
        }
    }
    // Repeated on purpose: a second blink request replays the plaque's blink.
    if (m_plaque && state != STATE_GONE) {
        m_plaque->setState(static_cast<IconPlaque::PlaqueState>(state), playPlaqueAnim);
    }
}

void ButterflyBow::getWordVersion(bbgdefs::SoundVersionId version, std::vector<std::string>& names) const
{
    if (version > bbgdefs::SOUND_VERSION_WORD_AGAIN) {
        return;
    }
    // Cleared first, so a bow without a word gives an empty list; the chunk version gives three
    // names in chunk order, and any other version gives the word's name.
    names.clear();
    if (!m_word) {
        return;
    }
    if (version == bbgdefs::SOUND_VERSION_CHUNKS) {
        for (std::string const* chunk : {&m_word->soundChunk1, &m_word->soundChunk2, &m_word->soundChunk3}) {
            names.push_back(getCurricularIconAudioFile(*chunk, CURRICULAR_AUDIO_NO_EXTENSION));
        }
    } else {
        names.push_back(getCurricularIconAudioFile(m_word->word, CURRICULAR_AUDIO_NO_EXTENSION));
    }
}

bool ButterflyBow::contains(dslib::basic_sVector<int> const& point) const
{
    if (m_plaque) {
        return boxContainsPixel(m_plaque->getAbsBoundingBox(), point);
    }
    return m_pageType == MinigamePage::PAGE_EXTRA && boxContains(point);
}

void ButterflyBow::receive(dslib::Event<dslib::TemplateEffectFinishEvent<dslib::Object> > const&)
{
    if (m_state == STATE_HIGHLIGHTED) {
        setState(STATE_GONE, false);
    } else if (m_state == STATE_NORMAL && isPageOfClass(m_page, ButterflyBowsWordMatch::ID)) {
        // The class id check is what makes this cast to the word-match page hold.
        static_cast<ButterflyBowsWordMatch*>(m_page)->setBowToDefault(this);
    }
}

void ButterflyBow::update()
{
    ButterflyBowTouchable::update();
    if (m_state == STATE_GONE && isPageOfClass(m_page, ButterflyBowsBonusMatch::ID)) {
        raiseFlags(FLAG_REMOVE | FLAG_OWNED);
    }
}

void ButterflyBow::resetTouchable(ResetType type)
{
    setState(STATE_NORMAL, false);
    // Both reset types start a new flight from wherever the bow then is.
    if (type == RESET_TO_START) {
        setPosition(m_startPosition);
    }
    generateNewFlightPath();
}

}  // namespace game
