#pragma once

#include <cstdint>
#include <map>

#include "playback/memory_blocks.h"

namespace nadavex {

// Memory blocks over plain allocation. Handles are numbers that this object
// hands out, so an unknown or already freed handle is refused instead of
// being dereferenced. Blocks still held at destruction are freed.
class HeapMemoryBlocks : public MemoryBlocks {
 public:
  HeapMemoryBlocks() = default;
  HeapMemoryBlocks(const HeapMemoryBlocks&) = delete;
  HeapMemoryBlocks& operator=(const HeapMemoryBlocks&) = delete;
  ~HeapMemoryBlocks() override;

  BlockHandle Allocate(std::size_t bytes) override;
  void* Lock(BlockHandle block) override;
  void Unlock(BlockHandle block) override;
  void Free(BlockHandle block) override;

 private:
  std::map<BlockHandle, void*> blocks_;
  BlockHandle nextHandle_ = 1;
};

}  // namespace nadavex
