/*
 * Turns the seconds since a practice began into a place in the tala, and that place into words.
 * TalaClock counts whole beats from the tempo and splits them into count-in, avartanam and beat;
 * the text functions keep no state and work from the tala and an index alone. PartText builds its
 * suladi wording on PartPhrase, so the two name a part alike.
 */
#include "practice/varisai_practice/tala_clock.h"

#include <cmath>
#include <utility>

namespace nadavex::varisai {

namespace {

const char* const kOrdinals[] = {"first", "second", "third", "fourth", "fifth", "sixth"};

// The anga a suladi part of `beats` beats is: a drutam has two, an
// anudrutam one, a laghu its jati's count.
const char* AngaWord(int beats) {
  if (beats == 1) return "anudrutam";
  if (beats == 2) return "drutam";
  return "laghu";
}

// How many parts before `part` have its anga, and how many in all.
std::pair<int, int> AngaCount(const music::Tala& tala, int part) {
  // Parts are matched by their anga's word: for parts of 4, 2 and 2 beats, part 2 is a drutam with
  // 1 before it and 2 in all.
  const std::string word = AngaWord(tala.parts[static_cast<std::size_t>(part)]);
  int before = 0;
  int all = 0;
  for (std::size_t i = 0; i < tala.parts.size(); ++i) {
    if (word != AngaWord(tala.parts[i])) continue;
    if (static_cast<int>(i) < part) ++before;
    ++all;
  }
  return {before, all};
}

std::string Capitalised(std::string text) {
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 32);
  return text;
}

}  // namespace

TalaClock::TalaClock(music::Tala tala, double bpm, int countInAvartanams, int avartanams)
    : tala_(std::move(tala)), bpm_(bpm), countIn_(countInAvartanams), avartanams_(avartanams) {}

double TalaClock::ExerciseStartSeconds() const {
  return countIn_ * tala_.BeatCount() * BeatSeconds();
}

double TalaClock::EndSeconds() const {
  return (countIn_ + avartanams_) * tala_.BeatCount() * BeatSeconds();
}

TalaMoment TalaClock::At(double seconds) const {
  TalaMoment m;
  const int beats = tala_.BeatCount();
  if (beats == 0) return m;
  const auto total = static_cast<long>(std::floor(std::max(0.0, seconds) / BeatSeconds()));
  const long countInBeats = static_cast<long>(countIn_) * beats;
  m.countIn = total < countInBeats;
  const long fromExercise = m.countIn ? total : total - countInBeats;
  m.finished = !m.countIn && fromExercise >= static_cast<long>(avartanams_) * beats;
  // Past the end the last beat is held, so `beat` stays a valid index: 2 avartanams of 8 beats
  // keep 15, which is avartanam 1, beat 7.
  const long kept = m.finished ? static_cast<long>(avartanams_) * beats - 1 : fromExercise;
  m.avartanam = static_cast<int>(kept / beats);
  m.beat = static_cast<int>(kept % beats);
  m.what = tala_.beats[static_cast<std::size_t>(m.beat)];
  return m;
}

bool IsChapu(const music::Tala& tala) {
  return tala.id.find("chapu") != std::string::npos;
}

std::string ActionText(const music::Tala& tala, int beat) {
  const music::TalaBeat& b = tala.beats[static_cast<std::size_t>(beat)];
  switch (b.action) {
    case music::BeatAction::kClap:
      return "Clap";
    case music::BeatAction::kFingerCount: {
      const std::string finger = music::FingerName(b.finger);
      return Capitalised(finger) + (finger == "thumb" ? "" : " finger");
    }
    case music::BeatAction::kWave:
      return "Wave";
    case music::BeatAction::kGroupBeat:
      break;
  }
  // Walks back to the beat that opens the group. In groups of 3, 2 and 2, beat 4 goes back to 3
  // and reads "Beat 2".
  int first = beat;
  while (first > 0 && !tala.beats[static_cast<std::size_t>(first)].partStart) --first;
  return "Beat " + std::to_string(beat - first + 1);
}

std::string PartText(const music::Tala& tala, int part) {
  if (IsChapu(tala)) {
    return "Group " + std::to_string(part + 1) + " of " + std::to_string(tala.parts.size());
  }
  // Dropping the four characters of "the " turns "the second drutam" into "Second drutam"; each
  // phrase PartPhrase returns must therefore begin with them.
  return Capitalised(PartPhrase(tala, part).substr(4));
}

std::string PartPhrase(const music::Tala& tala, int part) {
  if (part < 0 || static_cast<std::size_t>(part) >= tala.parts.size()) return "the tala";
  if (IsChapu(tala)) return std::string("the ") + kOrdinals[part % 6] + " group";
  const auto [before, all] = AngaCount(tala, part);
  const std::string word = AngaWord(tala.parts[static_cast<std::size_t>(part)]);
  // An anga that occurs once needs no ordinal.
  if (all == 1) return "the " + word;
  return std::string("the ") + kOrdinals[before % 6] + " " + word;
}

}  // namespace nadavex::varisai
