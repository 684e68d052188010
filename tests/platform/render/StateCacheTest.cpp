// The GL state cache: cached states skip GL when unchanged, others always reach it. A change made
// behind the cache's back shows which calls reached GL.
#include "dslib/gfx/StateCache.h"

#include "GLContextFixture.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

namespace {

class StateCacheTest : public GLContextFixture<> {
protected:
    void SetUp() override { statecache_InitGLESCache(); }
};

TEST_F(StateCacheTest, InitSetsTheDrawingDefaults)
{
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_TRUE(glIsEnabled(GL_COLOR_ARRAY));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    GLint src = 0, dst = 0;
    glGetIntegerv(GL_BLEND_SRC, &src);
    glGetIntegerv(GL_BLEND_DST, &dst);
    EXPECT_EQ(GL_SRC_ALPHA, src);
    EXPECT_EQ(GL_ONE_MINUS_SRC_ALPHA, dst);
}

TEST_F(StateCacheTest, UnchangedCachedStatesDoNotReachGL)
{
    glDisable(GL_BLEND);
    statecache_glEnable(GL_BLEND);
    EXPECT_FALSE(glIsEnabled(GL_BLEND)) << "the cache already held it enabled";
    statecache_glDisable(GL_BLEND);
    statecache_glEnable(GL_BLEND);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));

    glDisableClientState(GL_COLOR_ARRAY);
    statecache_glEnableClientState(GL_COLOR_ARRAY);
    EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));

    glBlendFunc(GL_ONE, GL_ZERO);
    statecache_glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    GLint src = 0;
    glGetIntegerv(GL_BLEND_SRC, &src);
    EXPECT_EQ(GL_ONE, src);
    statecache_glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glGetIntegerv(GL_BLEND_SRC, &src);
    EXPECT_EQ(GL_ONE, src);
    GLint dst = 0;
    glGetIntegerv(GL_BLEND_DST, &dst);
    EXPECT_EQ(GL_ONE_MINUS_SRC_ALPHA, dst);
}

TEST_F(StateCacheTest, UncachedCapabilitiesAlwaysReachGL)
{
    statecache_glEnable(GL_ALPHA_TEST);
    glDisable(GL_ALPHA_TEST);
    statecache_glEnable(GL_ALPHA_TEST);
    EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
    statecache_glDisable(GL_ALPHA_TEST);
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));

    statecache_glEnableClientState(GL_NORMAL_ARRAY);   // not a cached array: ignored
    EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));
}

// GL unbinds a deleted texture and may hand its name out again: binding that name must reach GL.
TEST_F(StateCacheTest, DeletedTexturesAreForgotten)
{
    GLuint names[2] = {0, 0};
    glGenTextures(2, names);
    GLint bound = -1;

    statecache_glBindTexture(GL_TEXTURE_2D, names[0]);
    statecache_glDeleteTextures(1, &names[0]);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);
    statecache_glBindTexture(GL_TEXTURE_2D, names[0]);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), names[0]);

    // Deleting a texture that is not bound leaves the cached binding alone.
    statecache_glBindTexture(GL_TEXTURE_2D, names[1]);
    statecache_glDeleteTextures(1, &names[0]);
    glBindTexture(GL_TEXTURE_2D, 0);
    statecache_glBindTexture(GL_TEXTURE_2D, names[1]);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0) << "the cache still held the binding";
    statecache_glDeleteTextures(1, &names[1]);
}

}  // namespace
