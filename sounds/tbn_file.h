// Wave-table files (.tbn): a stage count, then per table set its table length
// and that many samples for each stage, every field 16-bit little-endian.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "sound/sample_levels.h"

namespace nadavex::sounds {

// The tables of one pitch range, stage 0 first; all of one length.
struct TableSet {
  std::vector<Table> stages;
};

struct WaveTableFile {
  std::vector<TableSet> sets;  // every set has the same number of stages
};

// Encoding refuses what the format cannot hold (no sets, sets with differing
// stage counts or table lengths above 65535): nullopt.
std::optional<std::vector<std::uint8_t>> EncodeTbn(const WaveTableFile& file);
bool WriteTbn(const std::string& path, const WaveTableFile& file, std::string* error = nullptr);

// Reads `setCount` sets (the count belongs to the instrument, not the file).
// nullopt when the file is shorter than that or its stage count is below 1.
std::optional<WaveTableFile> DecodeTbn(std::span<const std::uint8_t> bytes, int setCount);
std::optional<WaveTableFile> ReadTbn(const std::string& path, int setCount);

}  // namespace nadavex::sounds
