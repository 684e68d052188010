#include "Screenshots.h"

#include <png.h>

#include <cstdio>
#include <cstring>

namespace runner {

bool writePng(const standin::Frame& frame, const std::string& file, std::string& error) {
    const size_t pixels = static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height);
    if (frame.width <= 0 || frame.height <= 0 || frame.rgba.size() != pixels * 4) {
        error = file + ": the frame read back is empty or of the wrong size";
        return false;
    }
    std::vector<uint8_t> rgb(pixels * 3);
    for (size_t i = 0; i < pixels; ++i) std::memcpy(&rgb[i * 3], &frame.rgba[i * 4], 3);

    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(frame.width);
    image.height = static_cast<png_uint_32>(frame.height);
    image.format = PNG_FORMAT_RGB;
    if (!png_image_write_to_file(&image, file.c_str(), 0, rgb.data(), 0, nullptr)) {
        error = file + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

Screenshots::Screenshots() {
    standin::HostBridge::setFrameSink([this](const standin::Frame& frame) { m_captured = frame; });
}

Screenshots::~Screenshots() { standin::HostBridge::setFrameSink(nullptr); }

void Screenshots::planShot(uint64_t frame, const std::string& file) { m_planned.emplace(frame, file); }

void Screenshots::planEvery(uint64_t interval, const std::string& folder) {
    m_interval = interval;
    m_folder = folder;
}

void Screenshots::beforeFrame(uint64_t frame) {
    const size_t before = m_waiting.size();
    const auto range = m_planned.equal_range(frame);
    for (auto it = range.first; it != range.second; ++it) m_waiting.push_back(it->second);
    // Every Nth frame is the last of each period: with 60, frames 59, 119, ... (the end of each second).
    if (m_interval && (frame + 1) % m_interval == 0) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%06llu.png", static_cast<unsigned long long>(frame));
        m_waiting.push_back(m_folder + "/" + name);
    }
    if (m_waiting.size() != before) standin::HostBridge::captureNextFrame();
}

void Screenshots::skipFrame(uint64_t frame) {
    const auto range = m_planned.equal_range(frame);
    for (auto it = range.first; it != range.second; ++it) {
        m_errors.push_back(it->second + ": frame " + std::to_string(frame) +
                           " was not drawn (the application was suspended)");
    }
}

void Screenshots::endBefore(uint64_t frame) {
    for (auto it = m_planned.lower_bound(frame); it != m_planned.end(); ++it) {
        m_errors.push_back(it->second + ": the run ended before frame " + std::to_string(it->first));
    }
    m_planned.erase(m_planned.lower_bound(frame), m_planned.end());
}

void Screenshots::request(const std::string& file) {
    m_waiting.push_back(file);
    standin::HostBridge::captureNextFrame();
}

std::vector<std::string> Screenshots::afterFrame() {
    std::vector<std::string> written;
    if (!m_captured) return written;
    for (const std::string& file : m_waiting) {
        std::string error;
        if (writePng(*m_captured, file, error)) {
            written.push_back(file);
        } else {
            m_errors.push_back(error);
        }
    }
    m_waiting.clear();
    m_captured.reset();
    return written;
}

void Screenshots::dropWaiting() {
    for (const std::string& file : m_waiting) m_errors.push_back(file + ": no frame was drawn for it");
    m_waiting.clear();
}

}  // namespace runner
