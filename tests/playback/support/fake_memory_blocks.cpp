/*
 * Serves numbered vectors as memory blocks, logging the calls in order and failing the chosen
 * allocation or lock.
 */
#include "fake_memory_blocks.h"

#include <algorithm>

namespace nadavex::testing {

BlockHandle FakeMemoryBlocks::Allocate(std::size_t bytes) {
  // Failed attempts count too, so their number is never a handle: with failAllocation 2 the
  // handles run 1, 3, 4.
  if (++allocations_ == failAllocation) {
    log.push_back("allocate failed");
    return 0;
  }
  BlockHandle handle = static_cast<BlockHandle>(allocations_);
  storage_[handle].assign(bytes, 0);
  log.push_back("allocate " + std::to_string(handle) + " " + std::to_string(bytes));
  return handle;
}

void* FakeMemoryBlocks::Lock(BlockHandle block) {
  // One count covers the locks of all blocks, unknown handles included.
  if (++locks_ == failLock) {
    log.push_back("lock failed");
    return nullptr;
  }
  log.push_back("lock " + std::to_string(block));
  auto it = storage_.find(block);
  return it == storage_.end() ? nullptr : it->second.data();
}

void FakeMemoryBlocks::Unlock(BlockHandle block) {
  log.push_back("unlock " + std::to_string(block));
}

void FakeMemoryBlocks::Free(BlockHandle block) {
  log.push_back("free " + std::to_string(block));
  // Erasing an unknown handle does nothing, but the log still shows the repeated free.
  storage_.erase(block);
}

std::size_t FakeMemoryBlocks::Count(const std::string& entry) const {
  return static_cast<std::size_t>(std::count(log.begin(), log.end(), entry));
}

}  // namespace nadavex::testing
