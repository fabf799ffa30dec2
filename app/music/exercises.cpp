/*
 * Turns an exercise's written notation into places, gives them the swaras of a raga, and times
 * them or writes them out again. ReadExercise looks up the tala and hands the text to
 * ParseDegreeNotation; InRaga takes the places it returns, and TimedSwaras and FormatPlaces both
 * work from InRaga's result. InRaga keeps one place for each place it is given, in the same order,
 * so an index means the same place in both lists. The functions share no changing state, and a
 * fault comes back as a refused Outcome with a message for the user.
 */
#include "music/exercises.h"

#include <algorithm>
#include <cctype>

#include "music/melakartas.h"

namespace nadavex::music {
namespace {

// Splits at white space alone, so "M|" stays one token and is refused later as a degree. The
// tokens are views into `text`, which must outlive them; none is ever empty, which DegreeOfToken
// relies on when it takes the first character.
std::vector<std::string_view> Tokens(std::string_view text) {
  std::vector<std::string_view> tokens;
  std::size_t i = 0;
  while (i < text.size()) {
    // isspace is undefined for negative values other than EOF, which a plain char can hold for
    // bytes above 127; hence the cast.
    if (std::isspace(static_cast<unsigned char>(text[i]))) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
    tokens.push_back(text.substr(i, end - i));
    i = end;
  }
  return tokens;
}

using Places = Outcome<std::vector<ExercisePlace>>;

// The degree and octave of a token such as "S", "N,", "R'".
Outcome<ExercisePlace> DegreeOfToken(std::string_view token) {
  const std::size_t degree = kSwaraLetters.find(token.front());
  const std::string_view marks = token.substr(1);
  const bool up = !marks.empty() && marks.front() == '\'';
  // The first mark sets the direction and the rest must agree, so "N,'" is refused. With no marks
  // this is true, and the octave below comes out as -1 * 0 = 0.
  const bool sameMarks =
      std::all_of(marks.begin(), marks.end(), [&](char c) { return c == (up ? '\'' : ','); });
  if (degree == std::string_view::npos || !sameMarks ||
      static_cast<int>(marks.size()) > kMaxOctaveMarks) {
    return Outcome<ExercisePlace>::Refused("\"" + std::string(token) +
                                           "\" is not a degree: write S R G M P D N with ' or ,");
  }
  ExercisePlace place;
  place.degree = static_cast<int>(degree);
  place.octave = (up ? 1 : -1) * static_cast<int>(marks.size());
  return Outcome<ExercisePlace>::Of(place);
}

}  // namespace

// Iterating the span by reference makes &e the address of the table's own entry, not of a copy, so
// the pointer stays valid after the return.
Outcome<const Exercise*> FindExercise(std::string_view id) {
  for (const Exercise& e : Exercises()) {
    if (id == e.id) return Outcome<const Exercise*>::Of(&e);
  }
  return Outcome<const Exercise*>::Refused("no exercise is called \"" + std::string(id) +
                                           "\"; the list shows them all");
}

// Counts places in `inPart` and compares them with the tala only when a mark closes the part. With
// parts 4, 2, 2, "S R G M | P D | N S' ||" closes on counts of 4, 2 and 2, and "||" then sets
// `part` back to 0 for the next avartanam. A place written after the last part is stored for the
// moment, but the next mark or the check at the end refuses the whole text, so no caller sees a
// part number outside the tala.
Places ParseDegreeNotation(std::string_view text, const Tala& tala) {
  std::vector<ExercisePlace> places;
  int avartanam = 0;
  std::size_t part = 0;
  int inPart = 0;  // places so far in the current part
  // Counts from 1 for the reader, while the stored numbers start at 0.
  const auto where = [&] {
    return " (avartanam " + std::to_string(avartanam + 1) + ", part " + std::to_string(part + 1) +
           ")";
  };
  // An empty string means the part was closed. The range check must come first because it guards
  // the index into tala.parts. `part` moves on only after the counts agree, so a message names the
  // part at fault.
  const auto endPart = [&]() -> std::string {
    if (part >= tala.parts.size()) return "more parts than " + tala.name + " has" + where();
    if (inPart != tala.parts[part]) {
      return std::to_string(inPart) + " places where " + tala.name + " has " +
             std::to_string(tala.parts[part]) + " beats" + where();
    }
    ++part;
    inPart = 0;
    return {};
  };
  for (std::string_view token : Tokens(text)) {
    if (token == "|" || token == "||") {
      if (std::string fault = endPart(); !fault.empty()) return Places::Refused(fault);
      if (token == "||") {
        // endPart has already counted the part that "||" closes, so a full avartanam has part
        // equal to the number of parts. For parts 4, 2, 2, "S R G M | P D ||" arrives here with 2
        // of 3 and is refused.
        if (part != tala.parts.size()) {
          return Places::Refused("an avartanam ends after " + std::to_string(part) + " of " +
                                 std::to_string(tala.parts.size()) + " parts" + where());
        }
        ++avartanam;
        part = 0;
      }
      continue;
    }
    ExercisePlace place;
    if (token == ",") {
      // Without this check, back() below would be called on an empty vector, which is undefined.
      if (places.empty()) return Places::Refused("a held place needs a swara before it");
      // The copy brings the degree and octave along, also from a place that is itself held, so a
      // run of commas carries the same swara. The avartanam and part it copies are overwritten
      // below, since a hold can cross a mark.
      place = places.back();
      place.held = true;
    } else {
      Outcome<ExercisePlace> read = DegreeOfToken(token);
      if (!read.Ok()) return Places::Refused(read.Error());
      place = read.Value();
    }
    place.avartanam = avartanam;
    place.part = static_cast<int>(part);
    places.push_back(place);
    ++inPart;
  }
  if (places.empty()) return Places::Refused("no swaras");
  // Only "||" brings both counters back to 0, so text that stops after a swara or a single "|" is
  // caught here.
  if (part != 0 || inPart != 0) {
    return Places::Refused("the last avartanam is not closed by ||" + where());
  }
  return Places::Of(std::move(places));
}

Places ReadExercise(const Exercise& exercise) {
  const Outcome<Tala> tala = TalaById(exercise.talaId);
  if (!tala.Ok()) return Places::Refused(tala.Error());
  return ParseDegreeNotation(exercise.notation, tala.Value());
}

// Works in three passes: choose one swara for each degree, collect the degrees that are used but
// have none, then build the result. A raga may lack a degree the exercise never uses. Each place's
// degree must be 0 to 6, as it indexes the array of seven.
Outcome<std::vector<RagaPlace>> InRaga(const std::vector<ExercisePlace>& places, const Raga& raga) {
  const std::vector<Swara> swaras = SwarasOf(raga);
  const std::array<Swara, 7> parentScale = MelakartaScale(raga.parent);
  std::array<std::optional<Swara>, 7> ofDegree;
  for (int d = 0; d < 7; ++d) {
    std::vector<Swara> forms;
    for (const Swara& s : swaras) {
      if (DegreeOf(s) == d) forms.push_back(s);
    }
    // A single form is taken even where it differs from the parent's; only a choice between
    // several goes to the parent. When a raga of melakarta 20 has both D1 and D2, degree 5 becomes
    // that parent's D1.
    if (forms.size() == 1) ofDegree[static_cast<std::size_t>(d)] = forms.front();
    if (forms.size() > 1)
      ofDegree[static_cast<std::size_t>(d)] = parentScale[static_cast<std::size_t>(d)];
  }
  std::string missing;
  for (int d = 0; d < 7; ++d) {
    const bool needed = std::any_of(places.begin(), places.end(),
                                    [&](const ExercisePlace& p) { return p.degree == d; });
    if (needed && !ofDegree[static_cast<std::size_t>(d)]) {
      if (!missing.empty()) missing += ", ";
      missing += kSwaraLetters[static_cast<std::size_t>(d)];
    }
  }
  if (!missing.empty()) {
    return Outcome<std::vector<RagaPlace>>::Refused(raga.name + " has no " + missing +
                                                    ", which this exercise needs");
  }
  std::vector<RagaPlace> sung;
  sung.reserve(places.size());
  for (const ExercisePlace& p : places) {
    // The optional has a value here, because a needed degree without one has already returned
    // above. The octave is replaced by the exercise's, so the octave in which the raga lists the
    // swara does not matter.
    Swara s = *ofDegree[static_cast<std::size_t>(p.degree)];
    s.octave = p.octave;
    sung.push_back({p.held, s, p.avartanam, p.part});
  }
  return Outcome<std::vector<RagaPlace>>::Of(std::move(sung));
}

// With two swaras to a beat, step is 0.5, and the places S , R give S from beat 0 for 1.0 beats
// and R from beat 1.0 for 0.5, with place 2.
Outcome<std::vector<TimedSwara>> TimedSwaras(const std::vector<RagaPlace>& places, int speed) {
  const std::optional<int> perBeat = SwarasPerBeat(speed);
  if (!perBeat) {
    return Outcome<std::vector<TimedSwara>>::Refused("speed " + std::to_string(speed) +
                                                     " is not 1, 2 or 3");
  }
  const double step = 1.0 / *perBeat;
  std::vector<TimedSwara> timed;
  for (std::size_t i = 0; i < places.size(); ++i) {
    // A hold with nothing before it, as when the list starts in the middle of an exercise, becomes
    // an entry of its own instead of reaching back() on an empty vector.
    if (places[i].held && !timed.empty()) {
      timed.back().beats += step;
      continue;
    }
    // The start comes from the index among all places, held ones included, so a hold moves the
    // next swara later without a running sum.
    timed.push_back({places[i].swara, static_cast<double>(i) * step, step, i});
  }
  return Outcome<std::vector<TimedSwara>>::Of(std::move(timed));
}

std::string FormatPlaces(const std::vector<RagaPlace>& places) {
  std::string text;
  for (std::size_t i = 0; i < places.size(); ++i) {
    const RagaPlace& p = places[i];
    if (i > 0) {
      const RagaPlace& before = places[i - 1];
      // The avartanam is compared first: a new one usually changes the part too, and would
      // otherwise get a single bar. In a tala of one part the part stays 0, and only the avartanam
      // shows the break.
      if (before.avartanam != p.avartanam) {
        text += " || ";
      } else if (before.part != p.part) {
        text += " | ";
      } else {
        text += ' ';
      }
    }
    text += p.held ? std::string(",") : FormatSwara(p.swara);
  }
  // The closing mark is added here because the loop writes marks only between two places.
  return places.empty() ? text : text + " ||";
}

// An unknown tala shows its id in place of its name, so one bad entry does not stop the list.
std::string ExerciseListLine(const Exercise& exercise) {
  const Outcome<Tala> tala = TalaById(exercise.talaId);
  return std::string(exercise.id) + '\t' + (tala.Ok() ? tala.Value().name : exercise.talaId) +
         '\t' + exercise.notation;
}

}  // namespace nadavex::music
