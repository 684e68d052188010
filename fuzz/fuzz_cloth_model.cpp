// Fuzz target of cloth models: the bytes are the model's text. Whatever it holds, the cloth it makes
// is pinned, simulated for a few frames and drawn (while its lines fit one frame's batch: a fuller
// batch would be drawn through GL, which a fuzzer has no context for).
#include <string>
#include <vector>

#include "dslib/core/GlobalTable.h"
#include "dslib/gfx/CommandBufferGLES.h"
#include "dslib/simulation/ClothSim.h"
#include "engine_setup.h"
#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    prepareEngineOnce();
    const char* text = reinterpret_cast<const char*>(data);
    dslib::ClothSim cloth(3, dslib::basic_uVector<int>(0, 1024, 0));
    cloth.loadModelText(text, text + size);
    cloth.setPosition(dslib::basic_sVector<int>(4096, 4096, 0));
    for (int frame = 0; frame < 4; ++frame) {
        cloth.update();
        if (cloth.constraints.size() < dslib::CommandBufferGLES::kEntryCount / 2) {
            dslib::CommandBufferGLES buffer;
            theDSLib.m_pCommandBuffer = &buffer;
            cloth.render();
            theDSLib.m_pCommandBuffer = nullptr;
        }
    }
    cloth.initToPosition(dslib::basic_sVector<int>(-4096, 8192, 0));
    cloth.update();
    return 0;
}

std::vector<std::vector<uint8_t>> fuzzSeeds() {
    const std::vector<std::string> texts = {
        "# a square of two triangles\nv  0 0 0\nv  1 0 0\nv  1 1 0\nv  0 1 0\nf 1 2 3\nf 1 3 4\n",
        "v  0 0 0\r\nv  0 2 0\r\nvt 0.5 0.5\r\nvn 0 0 1\r\nf 1/1/1 2/1/1 3/1/1\r\n",
        "v 1.5 2 3\nv  1e300 -1e300 nan\nv  inf 0x10 -0\nf 1 2 3 \nf  1\nf 2\nf 9 1 2\n",
        "f 1 2\nv  0 0 0\nv  0 0 0\nf 1 2\nf 99999999999 -5 1\n",
        std::string("v  1 2 3\n\0v  4 5 6\nf 1 2\n", 24),
    };
    std::vector<std::vector<uint8_t>> seeds;
    for (const std::string& t : texts) seeds.emplace_back(t.begin(), t.end());
    return seeds;
}
