// The helpers of the play engine: number text, memory blocks.
#include <gtest/gtest.h>

#include <string>

#include "playback/audio_output.h"
#include "playback/heap_memory_blocks.h"
#include "playback/whole_number_text.h"

namespace nadavex {
namespace {

TEST(WholeNumberTextTest, BlankBeforeNonNegativeMinusBeforeNegative) {
  EXPECT_EQ(WholeNumberText(7), " 7");
  EXPECT_EQ(WholeNumberText(0), " 0");
  EXPECT_EQ(WholeNumberText(-1), "-1");
  EXPECT_EQ(WholeNumberText(-30), "-30");
  // Spelled as a subtraction because 2147483648 does not fit in a 32-bit int. This value has no
  // positive counterpart, so a conversion that simply negates its argument would overflow here.
  EXPECT_EQ(WholeNumberText(-2147483647 - 1), "-2147483648");
}

TEST(HeapMemoryBlocksTest, BlocksAreZeroedAndUnknownHandlesRefused) {
  HeapMemoryBlocks memory;
  BlockHandle a = memory.Allocate(kPlayBufferBytes);
  BlockHandle b = memory.Allocate(kDroneBufferBytes);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, a);
  auto* bytes = static_cast<unsigned char*>(memory.Lock(b));
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(bytes[0], 0);
  EXPECT_EQ(bytes[kDroneBufferBytes - 1], 0);
  memory.Unlock(b);
  memory.Free(b);
  // A freed handle must be refused like the null handle 0, while `a`, allocated before it, must
  // still lock: freeing one block leaves the other usable.
  EXPECT_EQ(memory.Lock(b), nullptr);
  memory.Free(b);  // a second free is ignored
  EXPECT_EQ(memory.Lock(0), nullptr);
  EXPECT_NE(memory.Lock(a), nullptr);  // freed at destruction
}

}  // namespace
}  // namespace nadavex
