#pragma once

#include <cstddef>
#include <cstdint>

namespace nadavex {

// Handle of a memory block; 0 is no block.
using BlockHandle = std::uintptr_t;

// Fixed memory blocks for the sample buffers: allocate, lock to obtain the
// address, unlock, free.
class MemoryBlocks {
 public:
  virtual ~MemoryBlocks() = default;
  // A new zero-filled block of `bytes`, or 0 on failure.
  virtual BlockHandle Allocate(std::size_t bytes) = 0;
  // The block's address, or nullptr on failure.
  virtual void* Lock(BlockHandle block) = 0;
  virtual void Unlock(BlockHandle block) = 0;
  virtual void Free(BlockHandle block) = 0;
};

}  // namespace nadavex
