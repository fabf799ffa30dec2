#include "sarali_takes.h"

#include <cmath>
#include <map>
#include <sstream>
#include <stdexcept>

namespace nadavex::testing {

const char* const kSaraliVarisai[3] = {
    "S R G M P D N S' S' N D P M G R S",
    "S R S R S R G M S R G M P D N S' S' N S' N S' N D P S' N D P M G R S",
    "S R G S R G S R S R G M P D N S' S' N D S' N D S' N S' N D P M G R S",
};

std::vector<varisai::ExpectedSwara> SaraliTake(const std::string& degrees, double bpm, int speed,
                                               double startSeconds) {
  static const std::map<std::string, std::pair<std::string, double>> kShankarabharanam = {
      {"S", {"S", 1.0}},       {"R", {"R2", 9.0 / 8}}, {"G", {"G3", 5.0 / 4}},
      {"M", {"M1", 4.0 / 3}},  {"P", {"P", 3.0 / 2}},  {"D", {"D2", 5.0 / 3}},
      {"N", {"N3", 15.0 / 8}}, {"S'", {"S'", 2.0}},
  };
  const int perBeat = speed == 1 ? 1 : speed == 2 ? 2 : 4;
  const double length = 60.0 / bpm / perBeat;
  std::istringstream in(degrees);
  std::vector<std::string> written;
  for (std::string d; in >> d;) written.push_back(d);
  // An avartanam of Adi tala: 8 beats.
  const int perAvartanam = 8 * perBeat;
  std::vector<varisai::ExpectedSwara> out;
  for (std::size_t i = 0; i < written.size(); ++i) {
    const auto found = kShankarabharanam.find(written[i]);
    if (found == kShankarabharanam.end()) throw std::invalid_argument(written[i]);
    varisai::ExpectedSwara s;
    s.name = found->second.first;
    s.ratio = found->second.second;
    s.place = static_cast<int>(i);
    // These sarali varisais ascend through their first half and descend
    // through the second.
    s.direction =
        i < written.size() / 2 ? varisai::Direction::kAscent : varisai::Direction::kDescent;
    const int beat = static_cast<int>(i) % perAvartanam / perBeat;
    s.anga = beat < 4 ? "the laghu" : beat < 6 ? "the first drutam" : "the second drutam";
    s.onsetSeconds = startSeconds + static_cast<double>(i) * length;
    s.lengthSeconds = length;
    out.push_back(s);
  }
  return out;
}

}  // namespace nadavex::testing
