// The shared library's dynamic symbol table holds exactly the C names the
// program and other languages bind to: the functions and the store.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

namespace {

std::set<std::string> definedDynamicSymbols(const std::string& library) {
  const std::string command = "nm -D --defined-only '" + library + "'";
  FILE* pipe = popen(command.c_str(), "r");
  std::set<std::string> names;
  if (pipe == nullptr) return names;
  char line[512];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    std::istringstream fields(line);
    std::string address, type, name;
    if (fields >> address >> type >> name) names.insert(name);
  }
  pclose(pipe);
  return names;
}

TEST(Exports, DynamicSymbolTableHoldsExactlyTheLibraryNames) {
  std::set<std::string> names = definedDynamicSymbols(GAMASYNTH_LIBRARY_PATH);
  // An instrumented build adds the sanitizer's own bookkeeping symbols.
  for (auto it = names.begin(); it != names.end();) {
    it = it->rfind("__odr_asan", 0) == 0 || it->rfind("__asan", 0) == 0 ? names.erase(it) : ++it;
  }
  const std::set<std::string> expected = {
      "rdtbsrbn16", "dwrbin32",  "LibMain", "WEP",       "gamasynth_set_message_handler",
      "wtb",        "numtb",     "srlen",   "tblsize",   "freqdim",
      "freq",       "dur",       "trans",   "sampstdur", "sampsttr",
      "sampsttbl",  "sampstdif", "datapos", "msg"};
  EXPECT_EQ(names, expected);
}

}  // namespace
