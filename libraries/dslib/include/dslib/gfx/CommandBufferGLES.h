// The GL draw batcher: every draw of a frame is queued here and issued when the frame ends.
#pragma once

namespace dslib {

// Least form: the global translations only.
class CommandBufferGLES {
public:
    CommandBufferGLES() = default;
    ~CommandBufferGLES() = default;
    CommandBufferGLES(const CommandBufferGLES&) = delete;
    CommandBufferGLES& operator=(const CommandBufferGLES&) = delete;

    // Translations (20.12) applied to the draws queued after the call.
    void setGlobalModelviewTranslate(int x, int y, int z) { m_modelview[0] = x; m_modelview[1] = y; m_modelview[2] = z; }
    void setGlobalTextureTranslate(int x, int y, int z) { m_texture[0] = x; m_texture[1] = y; m_texture[2] = z; }
    const int* getGlobalModelviewTranslate() const { return m_modelview; }
    const int* getGlobalTextureTranslate() const { return m_texture; }

private:
    int m_modelview[3] = {0, 0, 0};
    int m_texture[3] = {0, 0, 0};
};

}  // namespace dslib
