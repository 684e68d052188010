#include "StandinTestSupport.h"

#include "standin/MissingData.h"

#include <sys/stat.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace standin_test {

TempFolder::TempFolder() {
    const char* base = std::getenv("BOWSHOP_TEST_TMP");
    std::string root = base != nullptr && base[0] != '\0' ? base : "/tmp";
    std::filesystem::create_directories(root);
    std::string pattern = root + "/standin-XXXXXX";
    if (mkdtemp(&pattern[0]) == nullptr) {
        ADD_FAILURE() << "mkdtemp failed under " << root;
    }
    m_path = pattern + "/";
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

void StandinTest::SetUp() {
    m_settings = standin::Settings();
    m_settings.titlePath = m_folder.path() + "title/";
    m_settings.dataPath = m_folder.path() + "data/";
    m_settings.tracePath = m_folder.path() + "trace/";
    makeFolder(m_settings.titlePath);
    makeFolder(m_settings.tracePath);
    apply(m_settings);
    standin::MissingData::reset();
    standin::Clock::useVirtual(timespec{100, 0}, 1700000000u);
}

void StandinTest::TearDown() {
    standin::Clock::useReal();
    standin::Settings::set(standin::Settings());
}

void StandinTest::apply(const standin::Settings& settings) {
    m_settings = settings;
    m_settings.finish();
    standin::Settings::set(m_settings);
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> readLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

void makeFolder(const std::string& path) { std::filesystem::create_directories(path); }

namespace {
void put16(std::string& out, uint16_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8);
}
void put32(std::string& out, uint32_t value) {
    put16(out, static_cast<uint16_t>(value & 0xFFFF));
    put16(out, static_cast<uint16_t>(value >> 16));
}
}  // namespace

std::string makeWavWith(uint16_t format, uint16_t channels, uint16_t bits, uint32_t sampleRate,
                        const std::string& data) {
    const uint16_t blockAlign = static_cast<uint16_t>(channels * (bits / 8));
    const uint32_t dataSize = static_cast<uint32_t>(data.size());
    std::string wav = "RIFF";
    put32(wav, 36 + dataSize);
    wav += "WAVEfmt ";
    put32(wav, 16);
    put16(wav, format);
    put16(wav, channels);
    put32(wav, sampleRate);
    put32(wav, sampleRate * blockAlign);
    put16(wav, blockAlign);
    put16(wav, bits);
    wav += "data";
    put32(wav, dataSize);
    return wav + data;
}

std::string makeWav(uint32_t sampleRate, uint32_t samples, uint16_t channels, uint16_t bits) {
    std::string data(samples * channels * (bits / 8u), '\0');
    for (size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<char>(i * 7);
    }
    return makeWavWith(1, channels, bits, sampleRate, data);
}

void writeOgg(const std::string& path, long sampleRate, long samples) {
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    vorbis_info info;
    vorbis_info_init(&info);
    ASSERT_EQ(vorbis_encode_init_vbr(&info, 1, sampleRate, 0.1f), 0);
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);
    ogg_packet header, commentPacket, codePacket;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codePacket);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentPacket);
    ogg_stream_packetin(&stream, &codePacket);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) {
        std::fwrite(page.header, 1, static_cast<size_t>(page.header_len), file);
        std::fwrite(page.body, 1, static_cast<size_t>(page.body_len), file);
    }
    long written = 0;
    bool done = false;
    while (!done) {
        const long chunk = std::min<long>(1024, samples - written);
        if (chunk > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(chunk));
            for (long i = 0; i < chunk; ++i) {
                buffer[0][i] = 0.25f * static_cast<float>(std::sin(static_cast<double>(written + i) * 0.05));
            }
            vorbis_analysis_wrote(&dsp, static_cast<int>(chunk));
            written += chunk;
        } else {
            vorbis_analysis_wrote(&dsp, 0);
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    std::fwrite(page.header, 1, static_cast<size_t>(page.header_len), file);
                    std::fwrite(page.body, 1, static_cast<size_t>(page.body_len), file);
                    if (ogg_page_eos(&page)) {
                        done = true;
                    }
                }
            }
        }
    }
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    std::fclose(file);
}

}  // namespace standin_test
