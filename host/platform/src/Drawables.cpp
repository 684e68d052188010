#include "Graphics2D.h"

#include "FileUtil.h"
#include "Internal.h"
#include "standin/MissingData.h"

#include <boost/make_shared.hpp>

#include <algorithm>

CDrawable::~CDrawable() { CDrawManager::Instance()->remove(this); }

CBillboard::CBillboard(const Glib::ustring& pngPath)
    : m_texture(boost::make_shared<CTexturePNG>(pngPath, false, true, true)) {
    CDrawManager::Instance()->add(this);
    // A picture the module asked to show and gets empty goes to the missing-data report. (A texture
    // alone may be a probe: the system art is looked for before the title's own files.)
    if (m_texture->getPixels() == nullptr) {
        const char* reason = standin::isRegularFile(pngPath.raw()) ? "damaged: not a readable PNG image"
                             : standin::isFolder(pngPath.raw())    ? "damaged: a folder, not a file"
                                                                   : "not found";
        standin::MissingData::report("file", standin::detail::titleRelative(pngPath.raw()).c_str(), reason);
    }
}

CBillboard::~CBillboard() = default;

CText::CText(const Glib::ustring& text, const Glib::ustring& fontPath, int size)
    : m_text(text), m_fontPath(fontPath), m_size(size) {
    CDrawManager::Instance()->add(this);
}

CText::~CText() = default;

CDrawManager* CDrawManager::Instance() {
    // Never destroyed: a drawable that outlives static destruction still unregisters safely.
    static CDrawManager* manager = new CDrawManager();
    return manager;
}

void CDrawManager::add(CDrawable* drawable) {
    if (drawable != nullptr && std::find(m_drawables.begin(), m_drawables.end(), drawable) == m_drawables.end()) {
        m_drawables.push_back(drawable);
    }
}

void CDrawManager::remove(CDrawable* drawable) {
    m_drawables.erase(std::remove(m_drawables.begin(), m_drawables.end(), drawable), m_drawables.end());
}

void CDrawManager::deleteAll() {
    // The drawables belong to their owners' shared pointers; the manager only forgets them.
    m_drawables.clear();
}

namespace {
KeyboardManager* s_keyboard = nullptr;
}

KeyboardManager* KeyboardManager::Instance() { return s_keyboard; }

KeyboardManager* KeyboardManager::Create() {
    if (s_keyboard == nullptr) {
        s_keyboard = new KeyboardManager();
    }
    return s_keyboard;
}

void KeyboardManager::Destroy() {
    delete s_keyboard;
    s_keyboard = nullptr;
}

void KeyboardManager::clearButtonPressedMask(uint32_t mask) { m_pressed &= ~mask; }
void KeyboardManager::setButtonPressed(uint32_t mask) { m_pressed |= mask; }
