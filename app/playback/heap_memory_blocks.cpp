#include "playback/heap_memory_blocks.h"

#include <cstdlib>

namespace nadavex {

HeapMemoryBlocks::~HeapMemoryBlocks() {
  for (auto& [handle, address] : blocks_) std::free(address);
}

BlockHandle HeapMemoryBlocks::Allocate(std::size_t bytes) {
  // calloc: the buffers start silent, and malloc'd storage may be read as
  // samples of any width.
  void* address = std::calloc(bytes == 0 ? 1 : bytes, 1);
  if (address == nullptr) return 0;
  BlockHandle handle = nextHandle_++;
  blocks_[handle] = address;
  return handle;
}

void* HeapMemoryBlocks::Lock(BlockHandle block) {
  auto it = blocks_.find(block);
  return it == blocks_.end() ? nullptr : it->second;
}

void HeapMemoryBlocks::Unlock(BlockHandle) {}

void HeapMemoryBlocks::Free(BlockHandle block) {
  auto it = blocks_.find(block);
  if (it == blocks_.end()) return;
  std::free(it->second);
  blocks_.erase(it);
}

}  // namespace nadavex
