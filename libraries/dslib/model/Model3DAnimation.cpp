// The animation and texture side of Model3D: the per-frame update, animation files, texture
// sequences and the writable texture and palette copies.
#include <algorithm>
#include <cstring>

#include "ModelVram.h"
#include "dslib/core/GlobalTable.h"
#include "dslib/model/Model3D.h"
#include "dslib/model/SkeletalAnimationFile.h"
#include "dslib/resource/ResourceManager.h"
#include "dslib/scene/RootObject.h"

namespace dslib {

namespace {

// The copy's manager key goes first, then its data key, then its memory. The pointer is nulled, so
// a second call does nothing.
template <class T>
void deleteCopy(T*& copy, void (*removeKey)(const void*)) {
    if (copy == nullptr) return;
    removeKey(copy);
    DataKeys::forget(copy);
    delete[] copy;
    copy = nullptr;
}

}  // namespace

// Animates every frame at twice the default speed instead of every other frame.
void Model3D::use60Hz() {
    ms_animSpeed = 4096;
    ms_skipEveryOtherFrame = false;
}

// On a full frame, the bone-attached models update first, then the texture sequence steps. After
// that, the main animation and every extra one advance by elapsed frames times the speed, and the
// elapsed count is zeroed.
void Model3D::update() {
    // A model reached again while walking returns at once, and its time is kept for its next
    // update.
    if (m_walking) return;
    const uint8_t frameTime = RootObject::ms_frameTime;
    // Kept in 8 bits, so more than 255 frames without a full update wrap round.
    m_elapsedFrames = uint8_t(m_elapsedFrames + frameTime);
    if (ms_skipEveryOtherFrame && (RootObject::ms_frameCount & 1u) != 0) {
        for (const auto& entry : m_modelsOnBones) {
            // On a skipped odd frame, the attached models only bank the time, so their next full
            // update also covers the missed frame.
            entry.first->m_elapsedFrames = uint8_t(entry.first->m_elapsedFrames + frameTime);
        }
        return;
    }
    m_walking = true;
    for (const auto& entry : m_modelsOnBones) entry.first->update();
    m_walking = false;
    stepTexSequence();
    const int32_t speed = m_useOwnAnimSpeed != 0 ? m_animSpeed : ms_animSpeed;
    // Example: 2 elapsed frames at speed 2048 give 4096.
    const int frames = int(int64_t(m_elapsedFrames) * speed);
    animate(m_animObject, frames, true);
    for (const auto& entry : m_anims) animate(entry.second.animObject, frames, false);
    m_elapsedFrames = 0;
    if ((m_flags & FLAG_BONE_STORE_OPT) != 0 && m_sbcOptimizations != nullptr) updateSBCOpt();
}

void Model3D::stepTexSequence() {
    if (m_texSequences == nullptr || m_texSequence < 0) return;
    // The table's count bounds the selection; a sequence without entries has nothing to show.
    if (m_texSequences->sequences == nullptr || uint32_t(m_texSequence) >= m_texSequences->count) return;
    const TexSequence* sequence = m_texSequences->sequences[m_texSequence];
    if (sequence == nullptr || sequence->entries == nullptr || sequence->count == 0) return;
    if (m_texFrameCountdown > 0) {
        // Countdowns of 255 and up are not decreased. Below that, each call subtracts the elapsed
        // frames, which can take the countdown under zero, and the next call then advances.
        if (m_texFrameCountdown <= 254) m_texFrameCountdown = int16_t(m_texFrameCountdown - m_elapsedFrames);
        return;
    }
    ++m_texSequenceFrame;
    if (m_texSequenceFrame == sequence->count) {
        const uint8_t last = uint8_t(sequence->count - 1);
        // On reaching the count, HOLD stays on the last entry and LOOP restarts from 0 every time.
        // ONCE_MORE replays from 0 one time and then holds the last entry. Example: with 3 entries
        // under HOLD, index 3 becomes 2.
        switch (m_texSequenceMode) {
            case TEXSEQ_HOLD:
                m_texSequenceFrame = last;
                break;
            case TEXSEQ_ONCE_MORE:
                if (m_texSequenceWrapped == 0) {
                    m_texSequenceFrame = 0;
                    m_texSequenceWrapped = 1;
                } else {
                    m_texSequenceFrame = last;
                }
                break;
            case TEXSEQ_LOOP:
                m_texSequenceFrame = 0;
                m_texSequenceWrapped = 1;
                break;
            default:
                break;
        }
    }
    // Other end modes leave the index one past the last entry, which is not read; the index is taken
    // unsigned, so entries past 127 are not read before the table.
    if (m_texSequenceFrame >= sequence->count) return;
    const TexSequenceEntry& entry = sequence->entries[m_texSequenceFrame];
    // A duration past the signed 16-bit countdown still holds the entry for ever.
    m_texFrameCountdown = int16_t(std::min<unsigned>(entry.duration, 0x7FFF));
    // The current texture and palette keys are dropped before the entry's texture is loaded.
    removeModelTexture(m_texture);
    removeModelPalette(m_palette);
    loadTexture(entry.name != nullptr ? entry.name : "");
}

void Model3D::setAnimation(std::string const& name) {
    if (!m_anims.empty()) clearAnimations();
    loadAnimationData(name + SkeletalAnimationFile::kSuffix);
    m_flags = uint16_t(m_flags & ~0x001Cu);
}

// The previous caller data is handed back first unless it is the same pointer, so setting the same
// data twice does not release it.
void Model3D::setAnimation(unsigned* data) {
    if (!m_anims.empty()) clearAnimations();
    if (data != m_animData) releaseCallerAnimData();
    m_animData = data;
    loadAnimation(0);
    m_flags = uint16_t(m_flags & ~unsigned(FLAG_ANIM_STATE));
}

// Tells the release paths file bytes apart from caller data.
bool Model3D::animDataIsFile() const {
    return m_animData != nullptr && m_animData == SkeletalAnimationFile::words(m_animResource);
}

void Model3D::releaseCallerAnimData() {
    // Only caller data goes back to the caller: the bytes of a file the model holds are released with
    // its handle, never handed to the callback.
    if (m_animData != nullptr && m_animReleaseCallback != nullptr && !animDataIsFile()) {
        m_animReleaseCallback(m_animData);
    }
}

// A failed load leaves the model with no animation data, since the old data was already unloaded.
void Model3D::loadAnimationData(std::string const& fileName) {
    unloadAnimationData();
    ResourceRef<BinaryResourceData, 1> file = SkeletalAnimationFile::load(fileName);
    if (!file) return;
    m_animResource = file;
    m_animData = SkeletalAnimationFile::words(m_animResource);
    loadAnimation(0);
}

// With FLAG_CALLER_ANIM_DATA set and data not from the file, the data goes to the callback;
// otherwise the file handle is released. Either way m_animData ends up null.
void Model3D::unloadAnimationData() {
    unloadAnimation(true);
    if (m_animData != nullptr) {
        if ((m_flags & FLAG_CALLER_ANIM_DATA) != 0 && !animDataIsFile()) {
            releaseCallerAnimData();
        } else {
            m_animResource.reset();
        }
    }
    m_animData = nullptr;
}

void Model3D::loadAnimation(unsigned) { unloadAnimation(true); }

void Model3D::unloadAnimation(bool) {
    if (m_animObject == nullptr) return;
    unloadAnimation(m_animObject, true);
    m_animObject = nullptr;
}

// Only the sub-models' references are removed, and only when fromSubModels is true.
void Model3D::unloadAnimation(unsigned* object, bool fromSubModels) {
    if (!fromSubModels) return;
    for (Model3D* model : m_subModels) model->removeAnimObject(object);
}

bool Model3D::isPlayingAnimation(std::string const& name) {
    ResourceRef<ResourceData, 0> found;
    if (theDSLib.m_pResourceManager != nullptr) {
        found = theDSLib.m_pResourceManager->getNonSafe(name + SkeletalAnimationFile::kSuffix);
    }
    return found.getLoader() == m_animResource.getLoader();
}

// Returns false for a name already present or without a resource manager. The name is looked up as
// given, without the suffix that setAnimation and isPlayingAnimation add.
bool Model3D::addAnimation(std::string const& name, unsigned) {
    if (m_anims.count(name) != 0 || theDSLib.m_pResourceManager == nullptr) return false;
    const ResourceRef<ResourceData, 0> found = theDSLib.m_pResourceManager->getNonSafe(name);
    if (found) {
        // Loaded and let go again: nothing on this platform would build the animation from it.
        const ResourceRef<ResourceData, 1> loaded(found);
    }
    return false;
}

// Sub-models drop the animation object before the entry that holds it is erased.
bool Model3D::removeAnimation(std::string const& name) {
    const auto it = m_anims.find(name);
    if (it == m_anims.end()) return false;
    for (Model3D* model : m_subModels) model->removeAnimObject(it->second.animObject);
    m_anims.erase(it);
    return true;
}

void Model3D::clearAnimations() {
    for (const auto& entry : m_anims) {
        for (Model3D* model : m_subModels) model->removeAnimObject(entry.second.animObject);
    }
    m_anims.clear();
}

// The pointers are saved first, so the ones in place before the load can be removed afterwards. On
// the first separate load, each flag is only set, and nothing is removed.
void Model3D::loadTexture(std::string const& name) {
    const void* texture = m_texture;
    const unsigned short* palette = m_palette;
    loadTextureSeparate(name);
    loadPaletteSeparate(name);
    if (m_separateTextureLoaded == 0) {
        m_separateTextureLoaded = 1;
    } else {
        removeModelTexture(texture);
    }
    if (m_separatePaletteLoaded == 0) {
        m_separatePaletteLoaded = 1;
    } else {
        removeModelPalette(palette);
    }
}

// The caller's data becomes both the current and the source texture, so restoreTexture returns to
// it. It is not copied, and any writable copy is dropped.
void Model3D::loadTextureSeparate(void const* data, unsigned size) {
    m_sourceTexture = data;
    m_textureSize = size;
    removeModelTexture(m_texture);
    m_texture = data;
    deleteCopy(m_textureCopy, removeModelTexture);
    m_separateTextureLoaded = 1;
}

void Model3D::unloadCurTextureAndPalette() {
    // Acts only when model data exists and both a separate texture and palette are loaded.
    // Clearing both flags keeps the next loadTexture from removing these again.
    if (m_modelData == nullptr || m_separateTextureLoaded == 0 || m_separatePaletteLoaded == 0) return;
    removeModelTexture(m_texture);
    removeModelPalette(m_palette);
    m_separateTextureLoaded = 0;
    m_separatePaletteLoaded = 0;
}

// Returns to the source texture, and the copy's keys and memory go with it.
void Model3D::restoreTexture() {
    removeModelTexture(m_texture);
    m_texture = m_sourceTexture;
    deleteCopy(m_textureCopy, removeModelTexture);
}

void Model3D::restorePalette() {
    removeModelPalette(m_palette);
    m_palette = m_sourcePalette;
    deleteCopy(m_paletteCopy, removeModelPalette);
}

// The writable copy is made once and then reused, so later calls return the same buffer with its
// edits kept. Example: a 5-byte texture gets a 6-byte buffer.
void* Model3D::changeTexture() {
    removeModelTexture(m_texture);
    if (m_textureCopy == nullptr) {
        // An even number of bytes; a null texture copies as zeros.
        m_textureCopy = new uint8_t[size_t((uint64_t(m_textureSize) + 1) & ~uint64_t(1))]();
        if (m_texture != nullptr) std::memcpy(m_textureCopy, m_texture, m_textureSize);
    }
    m_texture = m_textureCopy;
    return m_textureCopy;
}

unsigned short* Model3D::changePalette() {
    // Each call makes a fresh copy of the current palette, so edits on an earlier copy carry over.
    // A 7-byte palette needs (7+1)/2 = 4 shorts.
    unsigned short* fresh = new unsigned short[(m_paletteSize + 1u) / 2]();
    if (m_palette != nullptr) std::memcpy(fresh, m_palette, m_paletteSize);
    // The old palette's key goes before its copy is freed, so a current palette that was the old
    // copy is read whole above and then dropped from the manager.
    removeModelPalette(m_palette);
    deleteCopy(m_paletteCopy, removeModelPalette);
    m_paletteCopy = fresh;
    m_palette = fresh;
    return fresh;
}

// Refills from the source palette on every call, discarding earlier edits, but keeps re-using the
// buffer once it exists.
unsigned short* Model3D::changeOriginalPalette() {
    if (m_paletteCopy == nullptr) m_paletteCopy = new unsigned short[(m_paletteSize + 1u) / 2]();
    if (m_sourcePalette != nullptr) std::memcpy(m_paletteCopy, m_sourcePalette, m_paletteSize);
    removeModelPalette(m_palette);
    m_palette = m_paletteCopy;
    return m_paletteCopy;
}

}  // namespace dslib
