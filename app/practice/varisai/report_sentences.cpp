/*
 * Turns per-swara results into a short ranked list of sentences. Results are gathered in two
 * groupings, pitch and slips by swara and direction, timing by anga, and each group may yield
 * sentences with a rank. Misses and holds rank by a large base plus their count, and averages by
 * how many times they exceed their tolerance, which lets cents and milliseconds be compared.
 * Sorting by rank then decides which sentences fit within the count.
 */
#include "practice/varisai/report_sentences.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "practice/varisai/take_report.h"

namespace nadavex::varisai {
namespace {

// Misses and holds come before any error of pitch or timing.
constexpr double kMissedRank = 1000.0;
constexpr double kHeldRank = 500.0;

std::string Where(const ExpectedSwara& s) {
  switch (s.direction) {
    case Direction::kAscent:
      return s.name + " in the ascent";
    case Direction::kDescent:
      return s.name + " in the descent";
    case Direction::kNone:
      break;
  }
  return s.name;
}

std::string Times(int count) {
  if (count == 1) return "";
  if (count == 2) return " twice";
  return " " + std::to_string(count) + " times";
}

// Values gathered under one name, in order of its first appearance.
struct Group {
  // Index of the group's first swara, kept because the maps order groups by name; it settles equal
  // ranks.
  std::size_t first = 0;
  std::vector<double> values;
  int missed = 0;
  int held = 0;
};

// Needs at least one value, as it divides by the number of them.
double Mean(const std::vector<double>& values) {
  double sum = 0.0;
  for (double v : values) sum += v;
  return sum / static_cast<double>(values.size());
}

struct Ranked {
  double rank;
  std::size_t first;
  std::string sentence;
};

}  // namespace

std::vector<std::string> WorstSentences(const std::vector<ExpectedSwara>& swaras,
                                        const std::vector<SwaraResult>& results,
                                        double pitchToleranceCents, double timingToleranceMs,
                                        std::size_t count) {
  std::map<std::string, Group> bySwara, byAnga;
  for (std::size_t i = 0; i < swaras.size() && i < results.size(); ++i) {
    const SwaraResult& r = results[i];
    const std::string where = Where(swaras[i]);
    // try_emplace leaves an existing group alone, so `first` keeps the earliest index.
    Group& g = bySwara.try_emplace(where, Group{i, {}, 0, 0}).first->second;
    if (r.missed) ++g.missed;
    if (r.heldIntoNext) ++g.held;
    if (r.pitchCents) g.values.push_back(*r.pitchCents);
    if (r.timingMs) {
      // A swara without an anga has its timing grouped under its own name and direction.
      const std::string anga = swaras[i].anga.empty() ? where : swaras[i].anga;
      byAnga.try_emplace(anga, Group{i, {}, 0, 0}).first->second.values.push_back(*r.timingMs);
    }
  }
  std::vector<Ranked> ranked;
  for (const auto& [where, g] : bySwara) {
    if (g.missed > 0)
      ranked.push_back({kMissedRank + g.missed, g.first, where + " is missed" + Times(g.missed)});
    if (g.held > 0)
      ranked.push_back(
          {kHeldRank + g.held, g.first, where + " is held into the next swara" + Times(g.held)});
    if (g.values.empty()) continue;
    // The mean is signed, so errors of +20 and -20 cents cancel out and are not reported.
    const double mean = Mean(g.values);
    if (std::abs(mean) <= pitchToleranceCents) continue;
    std::string sentence = where + " is " + std::to_string(std::lround(std::abs(mean))) +
                           " cents " + (mean < 0 ? "flat" : "sharp");
    if (g.values.size() > 1) sentence += " on average";
    // At a tolerance of 10 cents, a mean of -18 ranks 1.8 and reads "18 cents flat"; timing 80 ms
    // early at a tolerance of 40 ranks 2.0 and goes before it.
    ranked.push_back({std::abs(mean) / pitchToleranceCents, g.first, std::move(sentence)});
  }
  for (const auto& [anga, g] : byAnga) {
    // Groups here are created together with their first value, so none is empty.
    const double mean = Mean(g.values);
    if (std::abs(mean) <= timingToleranceMs) continue;
    ranked.push_back({std::abs(mean) / timingToleranceMs, g.first,
                      std::string("you ") + (mean < 0 ? "rush " : "drag ") + anga + " by " +
                          std::to_string(std::lround(std::abs(mean))) + " ms"});
  }
  std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
    // On equal ranks the mistake met earlier in the exercise comes first.
    return a.rank != b.rank ? a.rank > b.rank : a.first < b.first;
  });
  std::vector<std::string> out;
  for (std::size_t i = 0; i < ranked.size() && i < count; ++i)
    out.push_back(std::move(ranked[i].sentence));
  return out;
}

}  // namespace nadavex::varisai
