/*
 * Places the just swaras in cents and finds one by its ratio, comparing exactly in integers.
 */
#include "music/just_swaras.h"

#include "music/cents.h"

namespace nadavex::music {

double CentsOf(const JustSwara& swara) {
  return CentsBetween(swara.num, swara.den);
}

std::optional<int> JustSwaraOfRatio(int num, int den) {
  for (int i = 0; i < static_cast<int>(kJustSwaras.size()); ++i) {
    const JustSwara& s = kJustSwaras[static_cast<std::size_t>(i)];
    // 18/16 finds ri, since 9 * 16 == 18 * 8; without the den check 0/0 would match Sa.
    if (den != 0 && static_cast<long long>(s.num) * den == static_cast<long long>(num) * s.den) {
      return i;
    }
  }
  return std::nullopt;
}

}  // namespace nadavex::music
