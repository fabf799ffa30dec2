#include "tune_window_layout.h"

#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <cstddef>
#include <type_traits>

#include "arrow_picture.h"
#include "choice_option.h"
#include "raw_text_label.h"
#include "tune_window_controls.h"
#include "twips.h"
#include "window_colours.h"
#include "wrapping_button.h"

namespace nadavex {

namespace {

enum class Kind { Frame, Option, Button, Label, RawLabel, UpArrow, DownArrow };

// The colours the window uses, by name; the system ones are read when the
// window is built.
enum class Paint {
  None,
  SystemWindow,
  SystemWindowText,
  WindowGrey,
  DroneYellow,
  SruthiPeach,
  InstrumentCyan,
  White,
  Black,
};

enum class Start { AsMade, Chosen, Hidden };

// A place in the control's container, in twips.
struct Place {
  int left;
  int top;
  int width;
  int height;
};

using Bind = void (*)(TuneWindowControls&, QWidget*);

// One control of the window.
struct ControlRow {
  const char* name;  // the control name, kept as the widget's objectName
  Kind kind;
  const char* parent;  // the frame it sits in; nullptr: the client area
  Place place;
  const char* caption;
  // A frame's background, a button's face; for a bordered label its
  // background. None: the container's colour shows through.
  Paint ground;
  Bind bind;                 // where the controls keep it
  Paint text = Paint::None;  // a bordered label's text; None: no border
  Start start = Start::AsMade;
};

template <auto Member>
void Into(TuneWindowControls& controls, QWidget* widget) {
  using Pointer = std::remove_reference_t<decltype(controls.*Member)>;
  controls.*Member = qobject_cast<Pointer>(widget);
}

template <std::size_t Index>
void IntoSruthi(TuneWindowControls& controls, QWidget* widget) {
  controls.sruthiOptions[Index] = qobject_cast<QRadioButton*>(widget);
}

using C = TuneWindowControls;
using P = Paint;
using enum Kind;
using enum Start;

// In the order the Tab key visits them: the choices on the left, then the
// play and step buttons, the note to tune, the result. A frame comes before
// the controls inside it.
// clang-format off
constexpr ControlRow kLayout[] = {
    // {name, kind, parent, place,
    //  caption, ground, where it is kept[, bordered label's text[, start]]}
    {"fraChooseSruthi", Frame, nullptr, {0, 60, 1890, 2655},
     "Choose the Sruthi", P::SruthiPeach, Into<&C::sruthiFrame>},
    {"optSruthi_0", Option, "fraChooseSruthi", {300, 360, 1410, 240},
     "C (1 kattai)", P::None, IntoSruthi<0>},
    {"optSruthi_1", Option, "fraChooseSruthi", {300, 720, 1410, 240},
     "D (2 kattai)", P::None, IntoSruthi<1>},
    {"optSruthi_2", Option, "fraChooseSruthi", {300, 1080, 1350, 240},
     "E (3 katai)", P::None, IntoSruthi<2>, P::None, Chosen},
    {"optSruthi_3", Option, "fraChooseSruthi", {300, 1440, 1410, 240},
     "F (4 kattai)", P::None, IntoSruthi<3>},
    {"optSruthi_4", Option, "fraChooseSruthi", {300, 1800, 1410, 240},
     "G (5 kattai)", P::None, IntoSruthi<4>},

    {"frmInstru", Frame, nullptr, {1980, 120, 2235, 1035},
     "Select Instrument", P::InstrumentCyan, Into<&C::instrumentFrame>},
    {"optFlute", Option, "frmInstru", {120, 300, 1455, 255},
     "Flute", P::None, Into<&C::fluteOption>},
    {"optVeena", Option, "frmInstru", {120, 675, 975, 255},
     "Veena", P::None, Into<&C::veenaOption>, P::None, Chosen},

    {"fraSruthi", Frame, nullptr, {1980, 1260, 2235, 1455},
     "BackGround Thamboora", P::DroneYellow, Into<&C::droneFrame>},
    {"optSruthiOn", Option, "fraSruthi", {180, 300, 1215, 255},
     "High Vol.", P::None, Into<&C::droneHighOption>},
    {"optsruthiHalf", Option, "fraSruthi", {180, 660, 1455, 195},
     "Medium Vol", P::None, Into<&C::droneMediumOption>},
    {"optSruthiOff", Option, "fraSruthi", {180, 960, 1215, 315},
     "Off", P::None, Into<&C::droneOffOption>, P::None, Chosen},

    {"Label1", Label, nullptr, {60, 3240, 1575, 255},
     "Selected sa Freq.", P::None, Into<&C::saFreqCaption>},
    {"lblSruthi", RawLabel, nullptr, {1800, 3240, 915, 255},
     " 164.8 hz", P::None, Into<&C::saFreqLabel>},

    {"cmdSa", Button, nullptr, {4380, 60, 885, 375},
     "&Play Sa", P::SystemWindow, Into<&C::playSa>},
    {"cmdNote", Button, nullptr, {5400, 60, 1755, 375},
     "Play &Tuned Note", P::SystemWindow, Into<&C::playTunedNote>},
    {"cmdThaara", Button, nullptr, {7200, 60, 1695, 375},
     "Play &Thaara SA", P::SystemWindow, Into<&C::playThaaraSa>},

    {"Label2", Label, nullptr, {4920, 600, 3255, 975},
     "To start with the tuned note will be at sa pitch. Tune the Note by clicking on the buttons "
     "below.  To start all over again, click on the required sruthi on the left",
     P::White, Into<&C::instructions>, P::SystemWindowText},

    {"Frame2", Frame, nullptr, {4500, 1800, 4095, 855},
     "Up (Increase Pitch) by range", P::SystemWindow, Into<&C::stepUpFrame>},
    {"imgUpL", UpArrow, "Frame2", {120, 280, 375, 375},
     "", P::None, Into<&C::upArrow>},
    {"cmdUL", Button, "Frame2", {600, 360, 855, 255},
     "&Large", P::SystemWindow, Into<&C::stepUpLarge>},
    {"cmdUM", Button, "Frame2", {1680, 360, 855, 255},
     "&Medium", P::SystemWindow, Into<&C::stepUpMedium>},
    {"cmdUS", Button, "Frame2", {2760, 360, 855, 255},
     "&Small", P::SystemWindow, Into<&C::stepUpSmall>},

    {"Frame3", Frame, nullptr, {4500, 2760, 4095, 855},
     "Down (Decrease Pitch) by range", P::SystemWindow, Into<&C::stepDownFrame>},
    {"imgDnL", DownArrow, "Frame3", {120, 280, 375, 375},
     "", P::None, Into<&C::downArrow>},
    {"cmdDL", Button, "Frame3", {600, 360, 855, 255},
     "&Large", P::SystemWindow, Into<&C::stepDownLarge>},
    {"cmdDM", Button, "Frame3", {1680, 360, 855, 255},
     "&Medium", P::SystemWindow, Into<&C::stepDownMedium>},
    {"cmdDS", Button, "Frame3", {2760, 360, 855, 255},
     "&Small", P::SystemWindow, Into<&C::stepDownSmall>},

    {"cmdCorrect", Button, nullptr, {5040, 3720, 3015, 375},
     "Play the (correct) &Chosen Note", P::SystemWindow, Into<&C::playCorrectNote>},

    {"Frame1", Frame, nullptr, {60, 3840, 3300, 1935},
     "Choose Note for Tuning", P::SystemWindow, Into<&C::targetFrame>},
    {"optGa", Option, "Frame1", {120, 360, 3120, 255},
     "Anthara Gaandhaaram (r.f 5/4)", P::None, Into<&C::gaOption>},
    {"optMa", Option, "Frame1", {120, 720, 3075, 255},
     "Suddha Madhyamam (r.f 4/3)", P::None, Into<&C::maOption>},
    {"optPa", Option, "Frame1", {120, 1080, 3030, 255},
     "Panchamam (r.f 3/2)", P::None, Into<&C::paOption>, P::None, Chosen},
    {"optUsa", Option, "Frame1", {120, 1440, 2295, 255},
     "Thaara Shadjam (r.f.2)", P::None, Into<&C::upperSaOption>},

    {"lblShow", RawLabel, nullptr, {5160, 4440, 3030, 1575},
     "", P::WindowGrey, Into<&C::resultLabel>, P::Black},
    {"cmdShow", Button, nullptr, {3660, 4440, 1515, 795},
     "&Result - Click to Show Frequencies", P::InstrumentCyan, Into<&C::showResult>},
    {"lblNoteFr", RawLabel, nullptr, {3840, 5520, 855, 255},
     "", P::None, Into<&C::tunedFreqLabel>, P::None, Hidden},

    {"Label3", Label, nullptr, {120, 5880, 1335, 255},
     "Required Note", P::None, Into<&C::targetNameCaption>},
    {"lblCNoteName", RawLabel, nullptr, {1500, 5880, 615, 255},
     "pa", P::None, Into<&C::targetNameLabel>},
    {"Label4", Label, nullptr, {120, 6180, 1275, 195},
     "Frequency", P::None, Into<&C::targetFreqCaption>},
    {"lblcFreq", RawLabel, nullptr, {1440, 6180, 975, 195},
     "247.2", P::None, Into<&C::targetFreqLabel>},

    {"cmdPlayTamb", Button, nullptr, {4125, 6225, 1440, 240},
     "Play Tambura", P::None, Into<&C::playTambura>},
};
// clang-format on

QColor ColourOf(Paint paint) {
  switch (paint) {
    case Paint::None:
      break;
    case Paint::SystemWindow:
      return SystemWindowColour();
    case Paint::SystemWindowText:
      return SystemWindowTextColour();
    case Paint::WindowGrey:
      return {0xE0, 0xE0, 0xE0};
    case Paint::DroneYellow:
      return {0xFF, 0xFF, 0xC0};
    case Paint::SruthiPeach:
      return {0xFF, 0xE0, 0xC0};
    case Paint::InstrumentCyan:
      return {0xC0, 0xFF, 0xFF};
    case Paint::White:
      return {0xFF, 0xFF, 0xFF};
    case Paint::Black:
      return {0x00, 0x00, 0x00};
  }
  return {};
}

template <typename Label>
Label* MakeLabel(QWidget* parent) {
  auto* label = new Label(parent);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return label;
}

QLabel* MakePicture(QWidget* parent, ArrowDirection direction) {
  auto* picture = new QLabel(parent);
  picture->setPixmap(QPixmap::fromImage(ArrowPicture(direction)));
  picture->setScaledContents(true);
  return picture;
}

QWidget* MakeControl(const ControlRow& row, QWidget* parent) {
  const QString caption = QString::fromUtf8(row.caption);
  switch (row.kind) {
    case Kind::Frame: {
      auto* frame = new QGroupBox(caption, parent);
      SetBackground(frame, ColourOf(row.ground));
      SetTextColour(frame, SystemWindowTextColour());
      return frame;
    }
    case Kind::Option: {
      auto* option = new ChoiceOption(caption, parent);
      // The frame's colour shows through.
      option->setAutoFillBackground(false);
      if (row.start == Start::Chosen) option->setChecked(true);
      return option;
    }
    case Kind::Button: {
      auto* button = new WrappingButton(caption, parent);
      button->setAutoDefault(false);
      if (row.ground != Paint::None) SetButtonColour(button, ColourOf(row.ground));
      return button;
    }
    case Kind::Label: {
      auto* label = MakeLabel<QLabel>(parent);
      label->setText(caption);
      return label;
    }
    case Kind::RawLabel: {
      auto* label = MakeLabel<RawTextLabel>(parent);
      label->setRawText(row.caption);
      return label;
    }
    case Kind::UpArrow:
      return MakePicture(parent, ArrowDirection::Up);
    case Kind::DownArrow:
      break;
  }
  return MakePicture(parent, ArrowDirection::Down);
}

void GiveBorder(QLabel* label, const QColor& background, const QColor& text) {
  label->setFrameStyle(QFrame::Box | QFrame::Plain);
  label->setLineWidth(1);
  label->setMargin(1);
  SetBackground(label, background);
  SetTextColour(label, text);
}

}  // namespace

void BuildTuneWindowControls(QWidget* client, TuneWindowControls& controls) {
  for (const ControlRow& row : kLayout) {
    QWidget* parent = client;
    if (row.parent != nullptr) {
      parent =
          client->findChild<QWidget*>(QString::fromLatin1(row.parent), Qt::FindDirectChildrenOnly);
    }
    QWidget* control = MakeControl(row, parent);
    control->setObjectName(QString::fromLatin1(row.name));
    control->setGeometry(TwipsToPixels(row.place.left), TwipsToPixels(row.place.top),
                         TwipsToPixels(row.place.width), TwipsToPixels(row.place.height));
    if (row.text != Paint::None) {
      GiveBorder(qobject_cast<QLabel*>(control), ColourOf(row.ground), ColourOf(row.text));
    }
    if (row.start == Start::Hidden) control->hide();
    row.bind(controls, control);
  }
}

}  // namespace nadavex
