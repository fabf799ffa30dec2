#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "playback/memory_blocks.h"

namespace nadavex::testing {

// Memory blocks that log every call and fail at a chosen allocation or lock
// (counted from 1 over the object's life; 0 fails none).
class FakeMemoryBlocks : public MemoryBlocks {
 public:
  BlockHandle Allocate(std::size_t bytes) override;
  void* Lock(BlockHandle block) override;
  void Unlock(BlockHandle block) override;
  void Free(BlockHandle block) override;

  int failAllocation = 0;
  int failLock = 0;
  // "allocate <handle> <bytes>", "lock <handle>", "unlock <handle>",
  // "free <handle>"; handles are 1, 2, 3 in order of allocation.
  std::vector<std::string> log;
  std::size_t HeldBlocks() const { return storage_.size(); }
  // How often `entry` stands in the log, e.g. "free 1".
  std::size_t Count(const std::string& entry) const;

 private:
  std::map<BlockHandle, std::vector<uint8_t>> storage_;
  int allocations_ = 0;
  int locks_ = 0;
};

}  // namespace nadavex::testing
