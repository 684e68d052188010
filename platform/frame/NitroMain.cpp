#include "platform/frame/Nitro.h"

#include "dslib/core/GlobalTable.h"
#include "dslib/core/Utils.h"
#include "dslib/core/file/FileMan.h"
#include "dslib/resource/CarvossaSystemResourceFactory.h"
#include "dslib/resource/FileResourceFactory.h"
#include "dslib/resource/Localization.h"
#include "dslib/resource/ResourceManager.h"
#include "dslib/resource/Strings.h"
#include "dslib/scene/GameObject.h"
#include "dslib/text/FontOverlay.h"
#include "game/shell/Globals.h"

#include "RTC.h"

#include <cstdio>
#include <cstdlib>

// The step labels go to standard output so that a run shows how far start-up got.
void NitroMain()
{
    std::puts("NitroMain1");
    dslib::initCommon();
    dslib::clearVRAM(false);
    theDSLib.m_pLocalization->setLanguage(dslib::LANGUAGE_ENGLISH);

    std::puts("NitroMain2");
    theDSLib.m_pFileMan->registerArchive("/fs.arc", false);

    std::puts("NitroMain3");
    dslib::FontOverlay::registerStaticFontData("/fonts/smallUI.fnt");

    std::puts("NitroMain4");
    // Sprite game objects unload their resources while inactive (0x2) or hidden (0x4).
    dslib::GameObject::ms_flags |= 6;
    std::srand(RTC::GetSeconds());

    std::puts("NitroMain5");
    // The system art is consulted before the title's files: it sits earlier in the chain.
    theDSLib.m_pResourceManager->appendFactory(theDSLib.m_pSystemResourceFactory);
    theDSLib.m_pResourceManager->appendFactory(theDSLib.m_pFileResourceFactory);

    std::puts("NitroMain6");
    dslib::Strings* strings = theDSLib.m_pStrings;
    strings->loadAndGetFile("GameStrings", -1);
    strings->loadAndGetFile("adhocstrings", -1);
    strings->loadAndGetFile("savegamestrings", -1);
    strings->loadAndGetFile("localizationStrings", -1);

    std::puts("NitroMain7");
    theDSLib.m_pResourceManager->addRdtLoader("/Game.rdt");

    std::puts("NitroMain8");
    the.preGame();
    std::puts("NitroMain9");
}
