#pragma once

// The functions each practice module exports, looked up by these names. A
// module is built with the program and lies beside it, so the types passed
// are the program's own C++ types.
class QWidget;

namespace nadavex {
class HistoryView;
class SingAlongView;
struct SingAlongNeeds;
class VarisaiView;
struct VarisaiNeeds;
}  // namespace nadavex

#define NADAVEX_MODULE_EXPORT extern "C" __attribute__((visibility("default")))

// libnadavex-history.so: a new history window over `parent`; the caller
// owns it.
using MakeHistoryViewFn = nadavex::HistoryView* (*)(QWidget* parent);
inline constexpr const char* kHistoryModuleFile = "libnadavex-history.so";
inline constexpr const char* kMakeHistoryViewName = "nadavex_make_history_view";

// libnadavex-sing-along.so: a new Sing along window over the real devices;
// the caller owns it.
using MakeSingAlongFn = nadavex::SingAlongView* (*)(const nadavex::SingAlongNeeds& needs);
inline constexpr const char* kSingAlongModuleFile = "libnadavex-sing-along.so";
inline constexpr const char* kMakeSingAlongName = "nadavex_make_sing_along";

// libnadavex-varisai.so: a new varisai window over the real devices; the
// caller owns it.
using MakeVarisaiFn = nadavex::VarisaiView* (*)(const nadavex::VarisaiNeeds& needs);
inline constexpr const char* kVarisaiModuleFile = "libnadavex-varisai.so";
inline constexpr const char* kMakeVarisaiName = "nadavex_make_varisai";
