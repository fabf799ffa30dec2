#pragma once

#include "playback/dl/system_library_on_demand.h"

// Defines the C function `name` of a library opened on demand: the first
// call finds the library's own function and every call goes to it; while
// the library cannot be opened, the function returns `missing` (nothing for
// a function without a result). `params` and `args` are the parameter list
// and the same names in a call, both in parentheses.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define NADAVEX_FORWARD(library, result, name, params, args, missing)     \
  extern "C" result name params {                                         \
    static const auto real = reinterpret_cast<decltype(&name)>(           \
        (library).Function(#name, reinterpret_cast<const void*>(&name))); \
    if (real == nullptr) return missing;                                  \
    return real args;                                                     \
  }
// NOLINTEND(bugprone-macro-parentheses)
