/*
 * Converts wave tables to and from the .tbn byte layout. EncodeTbn and DecodeTbn work purely in
 * memory, while WriteTbn and ReadTbn add the file access around them. The set count is not stored,
 * so a reader must pass the same setCount that was encoded to get every set back.
 */
#include "sounds/tbn_file.h"

#include <fstream>
#include <iterator>

namespace nadavex::sounds {
namespace {

void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

}  // namespace

std::optional<std::vector<std::uint8_t>> EncodeTbn(const WaveTableFile& file) {
  if (file.sets.empty()) return std::nullopt;
  const std::size_t stages = file.sets.front().stages.size();
  // Refusing zero stages here also keeps set.stages.front() below valid, since each set must match
  // this count.
  if (stages == 0 || stages > 0xFFFF) return std::nullopt;
  std::vector<std::uint8_t> out;
  PutU16(out, static_cast<std::uint16_t>(stages));
  for (const TableSet& set : file.sets) {
    if (set.stages.size() != stages) return std::nullopt;
    const std::size_t length = set.stages.front().size();
    if (length > 0xFFFF) return std::nullopt;
    PutU16(out, static_cast<std::uint16_t>(length));
    for (const Table& table : set.stages) {
      if (table.size() != length) return std::nullopt;
      // The cast keeps the bit pattern: -2 becomes 0xFFFE and is stored as FE FF.
      for (std::int16_t s : table) PutU16(out, static_cast<std::uint16_t>(s));
    }
  }
  return out;
}

bool WriteTbn(const std::string& path, const WaveTableFile& file, std::string* error) {
  // Encoding comes before the open, because trunc would empty an existing file even when the
  // tables are refused.
  const auto bytes = EncodeTbn(file);
  if (!bytes) {
    if (error) *error = "inconsistent table sets for " + path;
    return false;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) {
    out.write(reinterpret_cast<const char*>(bytes->data()),
              static_cast<std::streamsize>(bytes->size()));
  }
  if (!out) {
    if (error) *error = "cannot write " + path;
    return false;
  }
  return true;
}

std::optional<WaveTableFile> DecodeTbn(std::span<const std::uint8_t> bytes, int setCount) {
  std::size_t pos = 0;
  auto next = [&](std::uint16_t& v) {
    // pos never passes size, so the subtraction cannot wrap; a single leftover byte counts as the
    // end.
    if (bytes.size() - pos < 2) return false;
    v = static_cast<std::uint16_t>(bytes[pos] | (bytes[pos + 1] << 8));
    pos += 2;
    return true;
  };
  std::uint16_t stages = 0;
  if (setCount < 1 || !next(stages) || stages < 1) return std::nullopt;
  WaveTableFile file;
  file.sets.resize(static_cast<std::size_t>(setCount));
  for (TableSet& set : file.sets) {
    std::uint16_t length = 0;
    if (!next(length)) return std::nullopt;
    set.stages.assign(stages, Table(length));
    for (Table& table : set.stages) {
      for (std::int16_t& s : table) {
        std::uint16_t v = 0;
        if (!next(v)) return std::nullopt;
        s = static_cast<std::int16_t>(v);
      }
    }
  }
  // Bytes after the last requested set are ignored.
  return file;
}

std::optional<WaveTableFile> ReadTbn(const std::string& path, int setCount) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // The extra parentheses stop this from parsing as a function declaration.
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  return DecodeTbn(bytes, setCount);
}

}  // namespace nadavex::sounds
