// Shared declarations of the fuzz targets.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// Each target supplies the seeds of its corpus, written with titlekit: valid files of its format
// and a few damaged ones, so that the smoke run walks the reader's main paths and its rejections.
std::vector<std::vector<uint8_t>> fuzzSeeds();
