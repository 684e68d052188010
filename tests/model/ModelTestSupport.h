// Shared set-up of the model tests: the engine heap, a file manager and a resource manager in the
// global table, animation files written by titlekit and served from memory, and the frame counters
// and class-wide values put back after each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "dslib/core/GlobalTable.h"
#include "dslib/model/Model3D.h"
#include "dslib/resource/BinaryResourceData.h"
#include "dslib/resource/FileResourceFactory.h"
#include "dslib/resource/ResourceManager.h"
#include "dslib/scene/RootObject.h"
#include "resource/ResourceTestSupport.h"
#include "titlekit/skelanim.h"

namespace model_test {

constexpr int kOne = 4096;

// The file factory, counting the files it was asked for.
class CountingFileFactory : public dslib::FileResourceFactory {
public:
    dslib::ResourceRef<dslib::ResourceData, 0> create(const std::string& path) override {
        ++requests;
        return FileResourceFactory::create(path);
    }
    int requests = 0;
};

inline std::vector<uint8_t> animationFile(uint16_t joints = 2, uint16_t frames = 3) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(titlekit::writeSkeletalAnimation(titlekit::restingAnimation(joints, frames), bytes, &error)) << error;
    return bytes;
}

class ModelFixture : public ::testing::Test {
protected:
    ModelFixture() {
        m_previousResources = theDSLib.m_pResourceManager;
        theDSLib.m_pResourceManager = &resources;
        resources.appendFactory(factory);
        m_frameTime = dslib::RootObject::ms_frameTime;
        m_frameCount = dslib::RootObject::ms_frameCount;
        m_animSpeed = dslib::Model3D::ms_animSpeed;
        m_skip = dslib::Model3D::ms_skipEveryOtherFrame;
        dslib::RootObject::overrideFrameTime(1);
        dslib::RootObject::ms_frameCount = 0;
    }
    ~ModelFixture() override {
        theDSLib.m_pResourceManager = m_previousResources;
        dslib::RootObject::overrideFrameTime(m_frameTime);
        dslib::RootObject::ms_frameCount = m_frameCount;
        dslib::Model3D::ms_animSpeed = m_animSpeed;
        dslib::Model3D::ms_skipEveryOtherFrame = m_skip;
    }

    // Serves the bytes under the path (from the root, with its ".nsbca") for the test's lifetime.
    void addFile(const std::string& path, std::vector<uint8_t> bytes) {
        m_files.push_back(std::move(bytes));
        ASSERT_TRUE(theDSLib.m_pFileMan->registerRamFile(path, m_files.back().data(), unsigned(m_files.back().size())));
    }

    // The loader the resource manager holds for the name, null when none.
    dslib::ResourceLoader* loaderOf(const std::string& name) {
        return resources.getNonSafe(name).getLoader();
    }
    uint32_t loadsOf(const std::string& name) {
        dslib::ResourceLoader* loader = loaderOf(name);
        return loader != nullptr ? loader->getLoadCount() : 0;
    }
    unsigned* bytesOf(const std::string& name) {
        dslib::ResourceRef<dslib::BinaryResourceData, 0> handle(resources.getNonSafe(name));
        return handle.getData() != nullptr
                   ? const_cast<unsigned*>(reinterpret_cast<const unsigned*>(handle.getData()->data()))
                   : nullptr;
    }

    restest::EngineScope engine;
    // Declared after the engine: the files stay registered while the manager still holds loaders.
    std::list<std::vector<uint8_t>> m_files;
    dslib::ResourceManager resources;
    CountingFileFactory* factory = new CountingFileFactory();

private:
    dslib::ResourceManager* m_previousResources;
    uint8_t m_frameTime;
    uint32_t m_frameCount;
    int32_t m_animSpeed;
    bool m_skip;
};

}  // namespace model_test
