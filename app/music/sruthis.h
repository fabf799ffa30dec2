// The sruthis the program offers (the main window's five kattai with their
// drone recordings) and the twelve keys of the Sa octave that the practice
// windows offer.
#pragma once

#include <array>

#include "data_files.h"

namespace nadavex::music {

// A sruthi of the main window: its key, its kattai number, its Sa as the
// program plays it on the veena (the flute plays four times it) and the
// tambura recording made at that Sa.
struct Sruthi {
  const char* key;
  const char* kattai;
  double saHz;
  const char* droneFile;
};

inline constexpr std::array<Sruthi, 5> kSruthis{{
    {"C", "1", 130.8, data_files::kDrones[0]},
    {"D", "2", 146.8, data_files::kDrones[1]},
    {"E", "3", 164.8, data_files::kDrones[2]},
    {"F", "4", 174.6, data_files::kDrones[3]},
    {"G", "5", 196.0, data_files::kDrones[4]},
}};
static_assert(kSruthis.size() == data_files::kDrones.size(), "one drone recording per sruthi");
// The sruthi chosen at start-up.
inline constexpr int kStartSruthi = 2;  // E

// A key of the Sa octave from C to B, with the kattai number a harmonium
// player knows it by. The five kattai keys sound exactly the sruthis' Sa.
struct SaKey {
  const char* note;
  const char* kattai;
  double hz;
};

inline constexpr std::array<SaKey, 12> kSaKeys{{{"C", "1", kSruthis[0].saHz},
                                                {"C#", "1.5", 138.59},
                                                {"D", "2", kSruthis[1].saHz},
                                                {"D#", "2.5", 155.56},
                                                {"E", "3", kSruthis[2].saHz},
                                                {"F", "4", kSruthis[3].saHz},
                                                {"F#", "4.5", 185.00},
                                                {"G", "5", kSruthis[4].saHz},
                                                {"G#", "5.5", 207.65},
                                                {"A", "6", 220.00},
                                                {"A#", "6.5", 233.08},
                                                {"B", "7", 246.94}}};

}  // namespace nadavex::music
