// Fuzzes rdtbsrbn16 with arbitrary wave-table and drone files. The input
// holds the instrument, the debug value, a split point and a length of
// drone padding (so drones beyond the drone buffer are reached), then the
// bytes of the two files. The drone buffer is exactly the program's
// GAMASYNTH_DRONE_BUFFER_BYTES, on the heap, so any write past it is caught.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "gamasynth.h"

namespace {

std::string folder;

void quietBox(const char*, const char*) {}

bool writeFile(const std::string& path, const uint8_t* bytes, size_t size, size_t padding = 0) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  if (size > 0) std::fwrite(bytes, 1, size, file);
  for (size_t i = 0; i < padding; ++i) std::fputc(static_cast<int>((i * 37) & 0xff), file);
  return std::fclose(file) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char pattern[] = "/tmp/fuzz-loader-XXXXXX";
  if (mkdtemp(pattern) == nullptr) std::abort();
  folder = pattern;
  // The run leaves nothing behind in /tmp when it ends.
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  });
  gamasynth_set_message_handler(quietBox);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  const uint8_t selector = in.byte();
  const int32_t instrument =
      selector % 8 < GAMASYNTH_INSTRUMENTS ? selector % 8 : static_cast<int8_t>(selector);
  const uint8_t debugChoice = in.byte();
  const int32_t debug = debugChoice < 200 ? 0 : static_cast<int8_t>(debugChoice) * 97;
  const size_t split = in.u16();
  const size_t padding = in.u32() % (GAMASYNTH_DRONE_BUFFER_BYTES + 10000);
  const size_t tableBytes = split < in.remaining() ? split : in.remaining();
  const std::string tablePath = folder + "/t.tbn";
  const std::string dronePath = folder + "/d.wav";
  if (!writeFile(tablePath, in.rest(), tableBytes)) std::abort();
  in.skip(tableBytes);
  if (!writeFile(dronePath, in.rest(), in.remaining(), padding)) std::abort();

  std::vector<uint8_t>* droneBuf = new std::vector<uint8_t>(GAMASYNTH_DRONE_BUFFER_BYTES);
  const int32_t code =
      rdtbsrbn16(tablePath.c_str(), dronePath.c_str(), droneBuf->data(), instrument, debug);
  if (code == 0) {
    if (srlen < GAMASYNTH_DRONE_MIN_BYTES / 2 || srlen > GAMASYNTH_DRONE_MAX_BYTES / 2) {
      std::abort();
    }
    // Play what was loaded, as the program does after a successful load.
    // clang-format off
    const int32_t script[] = {
        GAMASYNTH_REST, 3,                           // a short rest
        GAMASYNTH_NOTE(1), 3, 1648, 5,               // a note of one point
        GAMASYNTH_NOTE(2), 404, 5000, 2, 2, 300, 3,  // a glide at four ninths
        GAMASYNTH_PHRASE_END, GAMASYNTH_SCRIPT_END};
    // clang-format on
    std::vector<int16_t> out(2001);
    const int32_t n =
        dwrbin32(script, out.data(), 4000, reinterpret_cast<const int16_t*>(droneBuf->data()),
                 GAMASYNTH_SAMPLE_RATE, instrument, 8, 0);
    if (n > 2001) std::abort();
  }
  delete droneBuf;
  return 0;
}
