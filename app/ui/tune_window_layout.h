#pragma once

class QWidget;

namespace nadavex {

struct TuneWindowControls;

// Makes every control of the main window inside `client`, each at its place
// with its caption, colours and start-up state, in the order the Tab key
// visits them, and fills `controls` with them.
void BuildTuneWindowControls(QWidget* client, TuneWindowControls& controls);

}  // namespace nadavex
