#pragma once

#include <QFont>

namespace nadavex {

// The windows' bold sans-serif face, in the given point size. The classic
// 8.25 pt face of this kind of tool is not on Linux; this one comes from a
// Debian font package and fits every caption at that size.
QFont WindowFont(double pointSize);

}  // namespace nadavex
