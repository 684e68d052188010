/*
 * Runs a story cutscene menu with up to three talking characters: the host, the assistant and the
 * current customer, each built on a sprite found in the menu by name. Script helpers build
 * voice-line keys from a prefix, a text, an optional number and an optional variant letter, and
 * queue each line on its speaker, waiting 20 frames. The host's own subclass adds a bow-gifting
 * state that plays its gift animation and then talks for the rest of the line. Input skips the
 * cutscene only when the save says the scene was seen. Ending marks the scene as played.
 */
#include "game/cutscenes/StoryCutsceneMenu.h"

#include <cstdlib>

#include "dslib/core/GlobalTable.h"
#include "dslib/gfx/NewSprite.h"
#include "dslib/scene/NewSpriteObject.h"
#include "dslib/scene/BaseGame.h"
#include "game/cutscenes/Cutscene.h"
#include "game/save/Save.h"
#include "game/shell/Globals.h"
#include "game/states/StoryCutsceneState.h"
#include "game/util/SoundUtil.h"

namespace game {

// Resolved by name during static initialization, before any menu is built.
dslib::GenericMenuID const StoryCutsceneMenu::ID = dslib::GenericMenu::getTypeIDByName("StoryCutsceneMenu");

namespace {

constexpr unsigned kTalkInState = cscharacter::CutsceneCharacter::STATE_TALK_IN;
constexpr unsigned kBowGiftingState = cscharacter::CutsceneCharacter::STATE_EXTRA;
constexpr int kLineDelay = 20;
constexpr uint16_t kMainButtons = 0x0001 | 0x0002;

char const* const PELLINE_KEY_PREFIX = "CS_CUST_PELLINE_";
char const* const ORLET_KEY_PREFIX = "CS_PARTYPREP_ORLET_";
char const* const CUSTOMER_KEY_PREFIX = "CS_CUST_";

dslib::NewSpriteObject* spriteOf(StoryCutsceneMenu* menu, char const* objectName)
{
    // A temporary wrapper does the lookup, so a missing object or an object that is not a sprite
    // gives null.
    return CutsceneSprite(menu, objectName).getSprite();
}

// Three talk animations in shuffled order.
void giveTalkAnimations(cscharacter::CutsceneCharacter& character)
{
    // Entry 0 is always set. _Talk2 and _Talk3 are added only when they exist, so the list holds
    // one to three animations.
    character.setStateAnim(cscharacter::CutsceneCharacter::STATE_TALK, character.getAnimBasePath() + "_Talk1");
    character.addAnimForState(cscharacter::CutsceneCharacter::STATE_TALK, "_Talk2");
    character.addAnimForState(cscharacter::CutsceneCharacter::STATE_TALK, "_Talk3");
    character.setRandomTalk(true);
}

// The story-cutscene state while it is the current game state, else null.
StoryCutsceneState* currentStoryState()
{
    dslib::BaseGame* game = theDSLib.m_pBaseGame;
    dslib::GameState* state = game != nullptr ? game->getCurrentState() : nullptr;
    // Null while any other game state is current, which stops a late callback from marking a
    // scene.
    if (state == nullptr || state->getId() != StoryCutsceneState::ID) {
        return nullptr;
    }
    return static_cast<StoryCutsceneState*>(state);
}

}  // namespace

StoryScenePelline::StoryScenePelline(dslib::NewSpriteObject* sprite, std::string const& name, InitDelegate init)
    : CutsceneCharacter(sprite, name, std::string(), init)
{
    // The bow-gifting state's single animation is the base path plus the gift resource name.
    setStateAnim(STATE_EXTRA, getAnimBasePath() + StoryCutsceneMenu::PELLINE_BOW_GIFT_PRESENT_RSRC_NAME);
}

StoryScenePelline::~StoryScenePelline() = default;

ssmachine::StateStatusId StoryScenePelline::handleBowGifting()
{
    if (isAnimPlaying()) {
        // The gift animation plays to its end before any talking starts.
        return ssmachine::SS_RUNNING;
    }
    // From here the state behaves like talk: shuffled talk animations until the line ends.
    randomTalk = true;
    return continueTalking();
}

void cscharacter::CutsceneCharacter::initStoryScenePelline(CutsceneCharacter* character)
{
    if (character == nullptr) {
        return;
    }
    using Op = ssmachine::StateOp;
    Op const simple(character, &CutsceneCharacter::handleSimpleState);
    // Bound through the base: the machine is built while the host's own part is not yet constructed,
    // and the gifting state runs only later, on the finished host.
    auto const gifting =
        static_cast<ssmachine::StateStatusId (CutsceneCharacter::*)()>(&StoryScenePelline::handleBowGifting);
    ssmachine::StateOpMap ops{
        {STATE_IDLE, simple},    {STATE_TALK, Op(character, &CutsceneCharacter::handleTalkState)},
        {STATE_TALK_IN, simple}, {STATE_TALK_OUT, simple},
        {STATE_EXTRA, Op(character, gifting)},
    };
    ssmachine::AllowedTransitionMap allowed{
        {STATE_IDLE, {STATE_TALK_IN, STATE_EXTRA}},
        {STATE_TALK, {STATE_TALK_OUT, STATE_EXTRA}},
        {STATE_TALK_IN, {STATE_TALK, STATE_EXTRA}},
        {STATE_TALK_OUT, {STATE_IDLE, STATE_EXTRA}},
        {STATE_EXTRA, {STATE_IDLE, STATE_TALK_IN, STATE_TALK, STATE_TALK_OUT}},
    };
    // When a state finishes, the machine follows these defaults. Gifting falls back to idle, as
    // talk-out does.
    ssmachine::DefaultNextStateMap next{
        {STATE_IDLE, STATE_TALK_IN}, {STATE_TALK, STATE_TALK_OUT}, {STATE_TALK_IN, STATE_TALK},
        {STATE_TALK_OUT, STATE_IDLE}, {STATE_EXTRA, STATE_IDLE},
    };
    character->installMachine(allowed, ops, next);
}

StoryCutsceneMenu::StoryCutsceneMenu(std::string const& menuName) : CutsceneMenu(menuName)
{
    dslib::BaseGame* game = the.m_pGame;
    if (game != nullptr && the.m_pSave != nullptr) {
        if (auto parameters = game->getGameStateParameters<StoryCutsceneStateParameters>()) {
            // Without story parameters m_seen keeps its prior value, and skipping depends on it.
            m_seen = the.m_pSave->getHasStoryCSPlayed(parameters->scene);
        }
    }
    initCharacterList(this);
}

StoryCutsceneMenu::~StoryCutsceneMenu()
{
    // Runs before the CutsceneMenu base is destroyed, so the characters are released while the
    // menu still holds the sprites they point at.
    m_characters.clear();
}

void StoryCutsceneMenu::initCharacterList(StoryCutsceneMenu* menu)
{
    if (menu == nullptr) {
        return;
    }
    std::vector<CharacterRef>& characters = menu->m_characters;
    characters.clear();
    // Slots are indexed by PELLINE, ORLET and CUSTOMER. A slot whose sprite is missing stays an
    // empty reference, which update and sayLine skip.
    characters.resize(3);
    if (dslib::NewSpriteObject* sprite = spriteOf(menu, PELLINE_SPRITE_NAME)) {
        // The host's delegate builds the machine with bow gifting; the assistant's empty delegate
        // gets the standard machine.
        auto* host = new StoryScenePelline(
            sprite, CHARACTER_OBJ_NAMES[1],
            cscharacter::CutsceneCharacter::InitDelegate(&cscharacter::CutsceneCharacter::initStoryScenePelline));
        characters[PELLINE] = CharacterRef(host);
        giveTalkAnimations(*host);
    }
    if (dslib::NewSpriteObject* sprite = spriteOf(menu, ORLET_SPRITE_NAME)) {
        auto* assistant = new cscharacter::CutsceneCharacter(sprite, CHARACTER_OBJ_NAMES[2], std::string(),
                                                             cscharacter::CutsceneCharacter::InitDelegate());
        characters[ORLET] = CharacterRef(assistant);
        giveTalkAnimations(*assistant);
    }
    std::string const customerName = CustomerDefs::getCustomerName(getCurrentCustomer());
    dslib::NewSpriteObject* sprite = spriteOf(menu, CUSTOMER_SPRITE_NAME);
    // The customer gets no talk animations here, and no character at all when its name is empty.
    if (sprite != nullptr && !customerName.empty()) {
        characters[CUSTOMER] = CharacterRef(new cscharacter::CutsceneCharacter(
            sprite, customerName, std::string(), cscharacter::CutsceneCharacter::InitDelegate()));
    }
}

StoryCutsceneMenu::CharacterRef StoryCutsceneMenu::getCharacter(uint32_t which) const
{
    // An index past the list gives an empty reference instead of failing.
    return which < m_characters.size() ? m_characters[which] : CharacterRef();
}

CustomerDefs::CustomerId StoryCutsceneMenu::getCurrentCustomer()
{
    return the.m_pSave != nullptr ? the.m_pSave->getCurrentCustomer() : CustomerDefs::CUSTOMER_NONE;
}

void StoryCutsceneMenu::update()
{
    for (CharacterRef const& character : m_characters) {
        if (character) {
            // Characters run their machines before the menu's own update.
            character->update();
        }
    }
    CutsceneMenu::update();
}

void StoryCutsceneMenu::handleInput(dslib::InputEvent const& event)
{
    // An unseen scene cannot be skipped: all input goes to the ordinary handling.
    if (!m_seen) {
        actOnInput(event);
        return;
    }
    // Only the first frame of a touch counts, so holding the screen does not skip again.
    bool const touchBegins = event.touching && !event.lastTouching;
    if (!touchBegins && (event.keys & kMainButtons) == 0) {
        actOnInput(event);
        return;
    }
    // After the end, skip input is swallowed, so the cutscene is terminated only once.
    if (m_ended) {
        return;
    }
    if (ics::Cutscene* cutscene = the.m_pCutscene) {
        if (cutscene->isPlaying()) {
            cutscene->terminate();
            // Stops sound effects that terminating the sequencer leaves playing.
            SoundUtil::stopAllSFX();
        }
    }
    endCutscene();
}

void StoryCutsceneMenu::endCutscene()
{
    // Set first, so skip input is swallowed even when no story state or save is present.
    m_ended = true;
    StoryCutsceneState* state = currentStoryState();
    save::Save* save = the.m_pSave;
    if (state == nullptr || save == nullptr) {
        return;
    }
    // Written only when not yet set, so a replayed scene does not write the save again.
    if (!save->getHasStoryCSPlayed(state->getScene())) {
        save->setHasStoryCSPlayed(state->getScene());
    }
}

void StoryCutsceneMenu::endCutsceneCallback(void* menu)
{
    if (menu != nullptr) {
        // The opaque pointer is the menu that queueEnd passed.
        static_cast<StoryCutsceneMenu*>(menu)->endCutscene();
    }
}

std::string StoryCutsceneMenu::makeKey(std::string const& prefix, std::string const& text, uint32_t value,
                                       uint32_t variant)
{
    // For example, prefix "CS_CUST_PELLINE_", text "Greet", value 3 and variant 1 give
    // "CS_CUST_PELLINE_Greet3B". NONE for both gives "CS_CUST_PELLINE_Greet".
    std::string key = prefix + text;
    if (value != NONE) {
        key += std::to_string(value);
    }
    if (variant != NONE) {
        // Variant 0 gives 'A', 1 gives 'B', and so on.
        key += static_cast<char>('A' + variant);
    }
    return key;
}

void StoryCutsceneMenu::sayLine(uint32_t speaker, std::string const& key, unsigned state)
{
    CharacterRef const character = getCharacter(speaker);
    if (character) {
        // Always waits and always uses a 20-frame delay. A missing speaker drops the line with no
        // error.
        character->say(key, state, ics::WAIT, kLineDelay);
    }
}

dslib::NewSpriteObject* StoryCutsceneMenu::characterSprite(uint32_t which) const
{
    CharacterRef const character = getCharacter(which);
    return character ? character->getSprite() : nullptr;
}

dslib::NewSpriteObject* StoryCutsceneMenu::menuSprite(char const* name)
{
    return spriteOf(this, name);
}

void StoryCutsceneMenu::queueAdvance()
{
    if (ics::Cutscene* cutscene = the.m_pCutscene) {
        // Queued rather than called, so the advance happens in script order, after the lines
        // queued before it. Nothing happens without a sequencer.
        cutscene->callback(&CutsceneMenu::advanceCutsceneCallback, this, nullptr);
    }
}

void StoryCutsceneMenu::queueEnd()
{
    if (ics::Cutscene* cutscene = the.m_pCutscene) {
        cutscene->callback(&StoryCutsceneMenu::endCutsceneCallback, this, nullptr);
    }
}

void StoryCutsceneMenu::mirror(dslib::NewSpriteObject* sprite)
{
    if (sprite != nullptr && sprite->getSprite() != nullptr) {
        // Sets the bit rather than flipping it, so calling this twice still leaves the sprite
        // mirrored.
        sprite->getSprite()->setFlag(dslib::NewSprite::FLAG_MIRROR_X, true);
    }
}

void StoryCutsceneMenu::playPellineDialog(std::string const& text, uint32_t value, uint32_t variant)
{
    // Goes to talk-in, so the host plays talk-in, talk and talk-out around the line.
    sayLine(PELLINE, makeKey(PELLINE_KEY_PREFIX, text, value, variant), kTalkInState);
}

void StoryCutsceneMenu::playPellineGiftBowDialog(uint32_t value, uint32_t variant)
{
    // The number is written even when it is NONE.
    std::string const key = makeKey(PELLINE_KEY_PREFIX + std::to_string(value), std::string(), NONE, variant);
    // Starts in bow gifting, so the gift animation plays before the talk animations.
    sayLine(PELLINE, key, kBowGiftingState);
}

void StoryCutsceneMenu::playOrletDialog(std::string const& text, uint32_t value, uint32_t variant)
{
    sayLine(ORLET, makeKey(ORLET_KEY_PREFIX, text, value, variant), kTalkInState);
}

void StoryCutsceneMenu::playCustomerDialog(CustomerDefs::CustomerId customer, std::string const& text, uint32_t value,
                                           uint32_t variant)
{
    // The prefix holds the customer's name and an underscore, before the text.
    std::string const prefix = CUSTOMER_KEY_PREFIX + CustomerDefs::getCustomerName(customer) + "_";
    sayLine(CUSTOMER, makeKey(prefix, text, value, variant), kTalkInState);
}

void StoryCutsceneMenu::chooseAndPlayPellineDialog(std::string const& text, uint32_t value, uint32_t count)
{
    // A count of 0 means no variant letter. A count of 3 picks rand() % 3, so 'A', 'B' or 'C'.
    playPellineDialog(text, value, count == 0 ? NONE : static_cast<uint32_t>(std::rand()) % count);
}

void StoryCutsceneMenu::chooseAndPlayCustomerDialog(CustomerDefs::CustomerId customer, std::string const& text,
                                                    uint32_t value, uint32_t count)
{
    playCustomerDialog(customer, text, value, count == 0 ? NONE : static_cast<uint32_t>(std::rand()) % count);
}

}  // namespace game
