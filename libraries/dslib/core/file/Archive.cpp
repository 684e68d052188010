#include "dslib/core/file/Archive.h"

namespace dslib {

Archive::Data::~Data() { delete file; }

Archive::Archive(File* file) : m_data(new Data) {}

uint32_t Archive::getCount() const { return m_data->count; }
const std::vector<Archive::Entry>& Archive::getEntries() const { return m_data->entries; }
bool Archive::isUsable(size_t index) const { return index < m_data->usable.size() && m_data->usable[index]; }

long Archive::find(unsigned hash) const { return -1; }
bool Archive::has(const std::string& path, unsigned hash) const { return find(hash) >= 0; }
Ref<File> Archive::get(const std::string& path, unsigned hash) const { return Ref<File>(); }
bool Archive::checkCRC() const { return false; }
unsigned Archive::getFileHash(const std::string& path) { return 0; }

}  // namespace dslib
