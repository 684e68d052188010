// Reading every member of a 20 MB archive of compressed members through the file manager, beside
// zlib's own inflate of the same members from memory. BM_ArchiveVsZlib reports the engine's share of
// zlib's throughput as the counter "ratio" (the goal is at least 0.9).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <zlib.h>

#include "dslib/core/Memory.h"
#include "dslib/core/file/FileMan.h"
#include "dslib/core/math/Math.h"
#include "dslibi/dslibi.h"
#include "standin/Clock.h"
#include "titlekit/archive.h"

namespace {

// Target size of the packed archive. The member loop below stops as soon as its running estimate
// reaches 20 MiB, so the last member can carry the total past it.
constexpr size_t kArchiveBytes = 20u << 20;
// Each member's unpacked length, and also the length of the `out` buffer that zlibInflate writes
// every member into.
constexpr size_t kMemberBytes = 300u << 10;  // below the shared unpack buffer

// Built once and shared by all three benchmarks. It generates the members, packs them into one
// archive file in a fresh temporary folder and registers that file with `files`. The vectors
// `paths`, `bodies` and `sizes` are parallel, indexed by member number.
struct Fixture {
    std::filesystem::path folder;
    std::vector<std::string> paths;
    std::vector<std::vector<uint8_t>> bodies;  // each member's zlib stream, for the reference
    // Unpacked length of each member. zlibInflate uses it as the exact output space and to find
    // the last byte.
    std::vector<uint32_t> sizes;
    // Sum of the unpacked lengths. It is the byte count each benchmark reports per iteration.
    uint64_t unpackedTotal = 0;
    dslib::FileMan files;

    Fixture() {
        // The CRC-32 table and the engine heap are set up first, before the file manager is used
        // at the end of the constructor.
        dslib::Math::initCRC32Table();
        dslib::Memory::init(false);
        // Text-like members: words from a small vocabulary, which zlib packs about three to one.
        static const char* const words[] = {"sprite", "frame", "menu", "button", "ribbon", "bow", "level",
                                            "score", "voice", "panel", "x=", "y=", "0", "17", "255", "\n"};
        // A fixed seed and the classic rand-style linear congruential step make every run build
        // byte-for-byte the same members.
        uint32_t seed = 12345;
        std::vector<titlekit::ArchiveMember> members;
        size_t packed = 0;
        // At roughly 100 KiB per block (the three-to-one ratio above), about 200 members are
        // needed to reach 20 MiB.
        while (packed < kArchiveBytes) {
            titlekit::ArchiveMember m;
            m.path = "members/m" + std::to_string(members.size()) + ".txt";
            m.mode = titlekit::MemberMode::Compressed;
            // Whole words are appended until the member reaches at least kMemberBytes. The resize
            // below then cuts it to exactly 300 KiB, which may split the last word.
            while (m.data.size() < kMemberBytes) {
                seed = seed * 1103515245u + 12345u;
                // Bits 16 and up pick one of the 16 words. Bit 8 then picks the separator: ' ' + 0
                // is a space, ' ' + 1 is '!'.
                const char* w = words[(seed >> 16) % 16];
                m.data.insert(m.data.end(), w, w + std::char_traits<char>::length(w));
                m.data.push_back(static_cast<uint8_t>(' ' + ((seed >> 8) & 1)));
            }
            m.data.resize(kMemberBytes);
            // Compressed at level 6, the same level given to buildArchive below, so the reference
            // inflates comparable streams.
            std::vector<uint8_t> block = titlekit::compressedBlock(m.data, titlekit::BlockKind::Zlib, 6);
            // Each member counts as its compressed block plus 16 bytes.
            packed += block.size() + 16;
            // The block's first 4 bytes are skipped. The rest is what zlibInflate feeds to
            // inflate.
            bodies.emplace_back(block.begin() + 4, block.end());
            sizes.push_back(static_cast<uint32_t>(m.data.size()));
            unpackedTotal += m.data.size();
            // Stored in normalized form because engineRead looks members up with getNormalized.
            paths.push_back(titlekit::normalizeArchivePath(m.path));
            members.push_back(std::move(m));
        }
        titlekit::ArchiveOptions options;
        options.level = 6;
        std::vector<uint8_t> archive;
        // Without the archive nothing can be measured, so failure ends the process.
        if (!titlekit::buildArchive(members, options, archive)) std::abort();
        // mkdtemp rewrites the XXXXXX in `pattern` in place, so `pattern` then holds the created
        // folder's name.
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp ? tmp : "/tmp") + "/bench-archive-XXXXXX";
        if (!mkdtemp(pattern.data())) std::abort();
        folder = pattern;
        // The temporary stream is flushed and closed at the end of this statement, before
        // DSLIBI_InitFS and registerArchive read the file.
        std::ofstream(folder / "fs.arc", std::ios::binary)
            .write(reinterpret_cast<const char*>(archive.data()), static_cast<std::streamsize>(archive.size()));
        // The file-system root gets a trailing "/", so "/fs.arc" on the next line names the file
        // just written.
        DSLIBI_InitFS((folder.string() + "/").c_str());
        if (!files.registerArchive("/fs.arc", true)) std::abort();
    }
    // Uses the error_code overload of remove_all, so a failed removal at exit cannot throw.
    ~Fixture() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

// Function-local static: the fixture is built on the first call, outside any timed loop, and
// destroyed at process exit.
Fixture& fixture() {
    static Fixture f;
    return f;
}

// Opens every member through the file manager and adds its last unpacked byte to a sum. The sum is
// returned so the reads cannot be optimized away. Any missing or unopenable member aborts.
uint64_t engineRead(Fixture& f) {
    uint64_t sum = 0;
    for (const std::string& path : f.paths) {
        Ref<dslib::File> file = f.files.getNormalized(path);
        if (!file || !file->open("")) std::abort();
        // Indexing getLength() - 1 needs a non-empty member; every member here is 300 KiB.
        sum += file->getTempData()[file->getLength() - 1];
        file->close();
    }
    return sum;
}

// Uses one fresh z_stream per member, all writing into the same `out` buffer. avail_out equals the
// member's exact size, so inflate must finish the stream in one call; any other return aborts.
uint64_t zlibInflate(Fixture& f, std::vector<uint8_t>& out) {
    uint64_t sum = 0;
    for (size_t i = 0; i < f.bodies.size(); ++i) {
        z_stream zs{};
        if (inflateInit(&zs) != Z_OK) std::abort();
        zs.next_in = f.bodies[i].data();
        zs.avail_in = static_cast<uInt>(f.bodies[i].size());
        zs.next_out = out.data();
        zs.avail_out = f.sizes[i];
        if (inflate(&zs, Z_NO_FLUSH) != Z_STREAM_END) std::abort();
        inflateEnd(&zs);
        // The same last-byte sum as engineRead, so both passes do equal work per member.
        sum += out[f.sizes[i] - 1];
    }
    return sum;
}

// Monotonic time as a double in seconds, used to split each iteration between the two passes.
double seconds() {
    const timespec t = standin::Clock::monotonic();
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void BM_ArchiveMembers(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) benchmark::DoNotOptimize(engineRead(f));
    state.SetBytesProcessed(int64_t(state.iterations() * f.unpackedTotal));
}

void BM_ZlibInflate(benchmark::State& state) {
    Fixture& f = fixture();
    std::vector<uint8_t> out(kMemberBytes);
    for (auto _ : state) benchmark::DoNotOptimize(zlibInflate(f, out));
    state.SetBytesProcessed(int64_t(state.iterations() * f.unpackedTotal));
}

// Both passes in turn in every iteration, so that they share the machine's state.
void BM_ArchiveVsZlib(benchmark::State& state) {
    Fixture& f = fixture();
    std::vector<uint8_t> out(kMemberBytes);
    double engine = 0;
    double reference = 0;
    for (auto _ : state) {
        double t0 = seconds();
        benchmark::DoNotOptimize(engineRead(f));
        double t1 = seconds();
        benchmark::DoNotOptimize(zlibInflate(f, out));
        double t2 = seconds();
        engine += t1 - t0;
        reference += t2 - t1;
    }
    // Zlib's time over the engine's time. For example, engine 10 ms and zlib 9 ms give 0.9,
    // meaning the engine reaches 90% of zlib's throughput. It stays 0 if no engine time was
    // accumulated.
    state.counters["ratio"] = engine > 0 ? reference / engine : 0;
    state.counters["members"] = double(f.paths.size());
}

}  // namespace

BENCHMARK(BM_ArchiveMembers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibInflate)->Unit(benchmark::kMillisecond);
// A two-second minimum gives the accumulated ratio more iterations.
BENCHMARK(BM_ArchiveVsZlib)->Unit(benchmark::kMillisecond)->MinTime(2.0);
