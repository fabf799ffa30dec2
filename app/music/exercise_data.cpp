// The exercises as they are taught, in the degree notation of exercises.h.
#include <array>

#include "music/exercises.h"

namespace nadavex::music {
namespace {

// Each notation is one string joined from adjacent literals, so every row but the last needs the
// space after its "||"; without it "||" and the next swara would make one token, which
// DegreeOfToken refuses. Commas differ by spacing: in mandrasthayi-3, "N, , " is a low N and then
// a place that holds it. A hold may cross a mark: in janta-5 the row after "G G ||" opens with
// ",", so the second G lasts two places. The compiler checks none of this; a wrong count of places
// or an unknown tala id shows only when ReadExercise refuses the exercise.
constexpr std::array<Exercise, 41> kExercises{{
    {"sarali-1", "Sarali varisai 1", "adi",
     "S R G M | P D | N S' || "
     "S' N D P | M G | R S ||"},
    {"sarali-2", "Sarali varisai 2", "adi",
     "S R S R | S R | G M || "
     "S R G M | P D | N S' || "
     "S' N S' N | S' N | D P || "
     "S' N D P | M G | R S ||"},
    {"sarali-3", "Sarali varisai 3", "adi",
     "S R G S | R G | S R || "
     "S R G M | P D | N S' || "
     "S' N D S' | N D | S' N || "
     "S' N D P | M G | R S ||"},
    {"sarali-4", "Sarali varisai 4", "adi",
     "S R G M | S R | G M || "
     "S R G M | P D | N S' || "
     "S' N D P | S' N | D P || "
     "S' N D P | M G | R S ||"},
    {"sarali-5", "Sarali varisai 5", "adi",
     "S R G M | P , | S R || "
     "S R G M | P D | N S' || "
     "S' N D P | M , | S' N || "
     "S' N D P | M G | R S ||"},
    {"sarali-6", "Sarali varisai 6", "adi",
     "S R G M | P D | S R || "
     "S R G M | P D | N S' || "
     "S' N D P | M G | S' N || "
     "S' N D P | M G | R S ||"},
    {"sarali-7", "Sarali varisai 7", "adi",
     "S R G M | P D | N , || "
     "S R G M | P D | N S' || "
     "S' N D P | M G | R , || "
     "S' N D P | M G | R S ||"},
    {"sarali-8", "Sarali varisai 8", "adi",
     "S R G M | P M | G R || "
     "S R G M | P D | N S' || "
     "S' N D P | M P | D N || "
     "S' N D P | M G | R S ||"},
    {"sarali-9", "Sarali varisai 9", "adi",
     "S R G M | P M | D P || "
     "S R G M | P D | N S' || "
     "S' N D P | M P | G M || "
     "S' N D P | M G | R S ||"},
    {"sarali-10", "Sarali varisai 10", "adi",
     "S R G M | P , | G M || "
     "P , , , | P , | , , || "
     "G M P D | N D | P M || "
     "G M P G | M G | R S ||"},
    {"sarali-11", "Sarali varisai 11", "adi",
     "S' , N D | N , | D P || "
     "D , P M | P , | , , || "
     "G M P D | N D | P M || "
     "G M P G | M G | R S ||"},
    {"sarali-12", "Sarali varisai 12", "adi",
     "S' S' N D | N N | D P || "
     "D D P M | P , | , , || "
     "G M P D | N D | P M || "
     "G M P G | M G | R S ||"},
    {"sarali-13", "Sarali varisai 13", "adi",
     "S R G R | G , | G M || "
     "P M P , | D P | D , || "
     "M P D P | D N | D P || "
     "M P D P | M G | R S ||"},
    {"sarali-14", "Sarali varisai 14", "adi",
     "S R G M | P , | P , || "
     "D D P , | M M | P , || "
     "D N S' , | S' N | D P || "
     "S' N D P | M G | R S ||"},
    {"janta-1", "Janta varisai 1", "adi",
     "S S R R | G G | M M || "
     "P P D D | N N | S' S' || "
     "S' S' N N | D D | P P || "
     "M M G G | R R | S S ||"},
    {"janta-2", "Janta varisai 2", "adi",
     "S S R R | G G | M M || "
     "R R G G | M M | P P || "
     "G G M M | P P | D D || "
     "M M P P | D D | N N || "
     "P P D D | N N | S' S' || "
     "S' S' N N | D D | P P || "
     "N N D D | P P | M M || "
     "D D P P | M M | G G || "
     "P P M M | G G | R R || "
     "M M G G | R R | S S ||"},
    {"janta-3", "Janta varisai 3", "adi",
     "S S R R | G G | R R || "
     "G G M M | G G | M M || "
     "P P M M | P P | D D || "
     "P P D D | N N | D D || "
     "N N S' S' | S' S' | N N || "
     "D D N N | D D | P P || "
     "D D P P | M M | P P || "
     "M M G G | M M | G G || "
     "R R G G | R R | S S ||"},
    {"janta-4", "Janta varisai 4", "adi",
     "S S R R | G G | R R || "
     "S S R R | G G | M M || "
     "R R G G | M M | G G || "
     "R R G G | M M | P P || "
     "G G M M | P P | M M || "
     "G G M M | P P | D D || "
     "M M P P | D D | P P || "
     "M M P P | D D | N N || "
     "P P D D | N N | D D || "
     "P P D D | N N | S' S' || "
     "S' S' N N | D D | N N || "
     "S' S' N N | D D | P P || "
     "N N D D | P P | D D || "
     "N N D D | P P | M M || "
     "D D P P | M M | P P || "
     "D D P P | M M | G G || "
     "P P M M | G G | M M || "
     "P P M M | G G | R R || "
     "M M G G | R R | G G || "
     "M M G G | R R | S S ||"},
    {"janta-5", "Janta varisai 5", "adi",
     "S S , R | R , | G G || "
     ", M M , | P P | , D || "
     "D , N N | , S' | S' , || "
     "S' S' , N | N , | D D || "
     ", P P , | M M | , G || "
     "G , R R | , S | S , ||"},
    {"janta-6", "Janta varisai 6", "adi",
     "S S R R | S S | R R || "
     "G G M M | G G | M M || "
     "P P D D | P P | D D || "
     "N N S' S' | N N | S' S' || "
     "S' S' N N | S' S' | N N || "
     "D D P P | D D | P P || "
     "M M G G | M M | G G || "
     "R R S S | R R | S S ||"},
    {"janta-7", "Janta varisai 7", "adi",
     "S S G G | R R | M M || "
     "G G P P | M M | D D || "
     "P P N N | D D | S' S' || "
     "S' S' D D | N N | P P || "
     "D D M M | P P | G G || "
     "M M R R | G G | S S ||"},
    {"janta-8", "Janta varisai 8", "adi",
     "S S , S | R R | , R || "
     "G G , G | M M | , M || "
     "P P , P | D D | , D || "
     "N N , N | S' S' | , S' || "
     "S' S' , S' | N N | , N || "
     "D D , D | P P | , P || "
     "M M , M | G G | , G || "
     "R R , R | S S | , S ||"},
    {"dhattu-1", "Dhattu varisai 1", "adi",
     "S G R M | G P | M D || "
     "P N D S' | , , | , , || "
     "S' D N P | D M | P G || "
     "M R G S | , , | , , ||"},
    {"dhattu-2", "Dhattu varisai 2", "adi",
     "S G R G | R M | G M || "
     "G P M P | M D | P D || "
     "P N D N | D S' | N S' || "
     "S' D N D | N P | D P || "
     "D M P M | P G | M G || "
     "M R G R | G S | R S ||"},
    {"dhattu-3", "Dhattu varisai 3", "adi",
     "S M G R | R P | M G || "
     "G D P M | M N | D P || "
     "P S' N D | S' , | , , || "
     "S' P D N | N M | P D || "
     "D G M P | P R | G M || "
     "M S R G | S , | , , ||"},
    {"dhattu-4", "Dhattu varisai 4", "adi",
     "S P M G | R G | M P || "
     "R D P M | G M | P D || "
     "G N D P | M P | D N || "
     "M S' N D | P D | N S' || "
     "S' M P D | N D | P M || "
     "N G M P | D P | M G || "
     "D R G M | P M | G R || "
     "P S R G | M G | R S ||"},
    {"melsthayi-1", "Melsthayi varisai 1", "adi",
     "S R G M | P D | N S' || "
     "N S' R' S' | R' S' | N S' || "
     "S' R' G' R' | S' N | D P || "
     "S' N D P | M G | R S ||"},
    {"melsthayi-2", "Melsthayi varisai 2", "adi",
     "S R G M | P D | N S' || "
     "S' R' G' M' | G' R' | S' , || "
     "S' R' G' R' | S' N | D P || "
     "S' N D P | M G | R S ||"},
    {"melsthayi-3", "Melsthayi varisai 3", "adi",
     "S R G M | P D | N S' || "
     "S' , R' , | G' , | R' , || "
     "S' R' G' R' | S' N | D P || "
     "S' N D P | M G | R S ||"},
    {"melsthayi-4", "Melsthayi varisai 4", "adi",
     "S R G M | P D | N S' || "
     "S' S' R' R' | G' G' | R' R' || "
     "S' R' G' M' | G' R' | S' N || "
     "S' N D P | M G | R S ||"},
    {"mandrasthayi-1", "Mandrasthayi varisai 1", "adi",
     "S N, D, P, | D, N, | S , || "
     "S R G M | P D | N S' || "
     "S' N D P | M G | R S || "
     "S N, D, P, | D, N, | S , ||"},
    {"mandrasthayi-2", "Mandrasthayi varisai 2", "adi",
     "S N, D, P, | M, P, | D, N, || "
     "S N, D, N, | S R | G M || "
     "P M G R | S N, | D, P, || "
     "D, N, S R | G R | S , ||"},
    {"mandrasthayi-3", "Mandrasthayi varisai 3", "adi",
     "S , N, D, | N, , | D, P, || "
     "D, , P, M, | P, , | , , || "
     "M, P, D, N, | S N, | D, P, || "
     "D, N, S R | G R | S , ||"},
    {"mandrasthayi-4", "Mandrasthayi varisai 4", "adi",
     "S S N, D, | N, N, | D, P, || "
     "D, D, P, M, | P, , | , , || "
     "M, P, D, N, | S R | G R || "
     "S N, D, P, | D, N, | S , ||"},
    {"alankaram-dhruva", "Dhruva alankaram", "dhruva-chatushra",
     "S R G M | G R | S R G R | S R G M || "
     "R G M P | M G | R G M G | R G M P || "
     "G M P D | P M | G M P M | G M P D || "
     "M P D N | D P | M P D P | M P D N || "
     "P D N S' | N D | P D N D | P D N S' || "
     "S' N D P | D N | S' N D N | S' N D P || "
     "N D P M | P D | N D P D | N D P M || "
     "D P M G | M P | D P M P | D P M G || "
     "P M G R | G M | P M G M | P M G R || "
     "M G R S | R G | M G R G | M G R S ||"},
    {"alankaram-matya", "Matya alankaram", "matya-chatushra",
     "S R G R | S R | S R G M || "
     "R G M G | R G | R G M P || "
     "G M P M | G M | G M P D || "
     "M P D P | M P | M P D N || "
     "P D N D | P D | P D N S' || "
     "S' N D N | S' N | S' N D P || "
     "N D P D | N D | N D P M || "
     "D P M P | D P | D P M G || "
     "P M G M | P M | P M G R || "
     "M G R G | M G | M G R S ||"},
    {"alankaram-rupaka", "Rupaka alankaram", "rupaka-chatushra",
     "S R | S R G M || "
     "R G | R G M P || "
     "G M | G M P D || "
     "M P | M P D N || "
     "P D | P D N S' || "
     "S' N | S' N D P || "
     "N D | N D P M || "
     "D P | D P M G || "
     "P M | P M G R || "
     "M G | M G R S ||"},
    {"alankaram-jhampa", "Jhampa alankaram", "jhampa-misra",
     "S R G , S R S | R | G M || "
     "R G M , R G R | G | M P || "
     "G M P , G M G | M | P D || "
     "M P D , M P M | P | D N || "
     "P D N , P D P | D | N S' || "
     "S' N D , S' N S' | N | D P || "
     "N D P , N D N | D | P M || "
     "D P M , D P D | P | M G || "
     "P M G , P M P | M | G R || "
     "M G R , M G M | G | R S ||"},
    {"alankaram-triputa", "Triputa alankaram", "triputa-tisra",
     "S R G | S R | G M || "
     "R G M | R G | M P || "
     "G M P | G M | P D || "
     "M P D | M P | D N || "
     "P D N | P D | N S' || "
     "S' N D | S' N | D P || "
     "N D P | N D | P M || "
     "D P M | D P | M G || "
     "P M G | P M | G R || "
     "M G R | M G | R S ||"},
    {"alankaram-ata", "Ata alankaram", "ata-khanda",
     "S R , G , | S R , G , | G M | , , || "
     "R G , M , | R G , M , | M P | , , || "
     "G M , P , | G M , P , | P D | , , || "
     "M P , D , | M P , D , | D N | , , || "
     "P D , N , | P D , N , | N S' | , , || "
     "S' N , D , | S' N , D , | D P | , , || "
     "N D , P , | N D , P , | P M | , , || "
     "D P , M , | D P , M , | M G | , , || "
     "P M , G , | P M , G , | G R | , , || "
     "M G , R , | M G , R , | R S | , , ||"},
    {"alankaram-eka", "Eka alankaram", "eka-chatushra",
     "S R G M || "
     "R G M P || "
     "G M P D || "
     "M P D N || "
     "P D N S' || "
     "S' N D P || "
     "N D P M || "
     "D P M G || "
     "P M G R || "
     "M G R S ||"},
}};

}  // namespace

// The table has internal linkage, so other files reach it only through this call. Its order is the
// order callers see, and the ids are the keys FindExercise compares exactly, the first match
// winning: a new entry needs an id of its own, or the later one can never be found. The array's
// size must grow with it. One entry too many for the size does not compile, but one too few does,
// and leaves a last Exercise whose pointers are null, which FindExercise would then compare as
// text. The present 41 is 14 + 8 + 4 + 4 + 4 + 7.
std::span<const Exercise> Exercises() {
  // The span copies nothing: it views an array with static storage, whose strings are literals.
  // Both last as long as the program, so a caller may keep the span, a reference to an element or
  // one of its strings, and FindExercise can hand out a pointer to an entry. Building the array
  // inside this function as an ordinary local would leave all of these dangling on return.
  return kExercises;
}

}  // namespace nadavex::music
