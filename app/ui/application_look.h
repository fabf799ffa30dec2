#pragma once

class QApplication;

namespace nadavex {

// The windows place every control at a fixed pixel position, so they need
// the same style metrics on every desktop: the Fusion style, with option
// and check indicators of 13 pixels so that they fit the shortest option
// buttons (13 pixels high) unclipped.
void ApplyApplicationLook(QApplication& app);

}  // namespace nadavex
