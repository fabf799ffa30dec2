/*
 * Builds the main window's controls from one constant table rather than from a call per control.
 * BuildTuneWindowControls walks kLayout in order: for each row it finds the container, has
 * MakeControl create the widget for the row's kind, names and places it, borders or hides it where
 * asked, and stores it through the row's bind function. Row order matters twice: widgets made in
 * sequence get their Tab order from it, and a frame has to be made and named before a row can name
 * it as parent. Colours stay symbolic in the table and become QColor values during the build.
 */
#include "ui/tune_window_layout.h"

#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <cstddef>
#include <type_traits>

#include "ui/arrow_picture.h"
#include "ui/choice_option.h"
#include "ui/raw_text_label.h"
#include "ui/tune_window_controls.h"
#include "ui/twips.h"
#include "ui/window_colours.h"
#include "ui/wrapping_button.h"

namespace nadavex {

namespace {

// Selects the branch of MakeControl. kLabel shows its caption through QLabel::setText, while
// kRawLabel hands the table's char string to RawTextLabel; the two arrow kinds use neither caption
// nor ground.
enum class Kind { kFrame, kOption, kButton, kLabel, kRawLabel, kUpArrow, kDownArrow };

// The colours the window uses, by name; the system ones are read when the
// window is built.
enum class Paint {
  // For a button, kNone means that SetButtonColour is not called, as for cmdPlayTamb.
  kNone,
  kSystemWindow,
  kSystemWindowText,
  kWindowGrey,
  kDroneYellow,
  kSruthiPeach,
  kInstrumentCyan,
  kWhite,
  kBlack,
};

// kChosen is read by MakeControl's option branch and has no effect on other kinds; kHidden is
// applied by the builder to a widget of any kind.
enum class Start { kAsMade, kChosen, kHidden };

// A place in the control's container, in twips.
struct Place {
  // Measured from the container's corner, not the window's: optSruthi_0 at left 300 stands 20
  // pixels inside fraChooseSruthi.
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
  // Decoded as UTF-8. In buttons and frame titles an '&' marks the next letter as the Alt
  // shortcut.
  const char* caption;
  // A frame's background, a button's face; for a bordered label its
  // background. kNone: the container's colour shows through.
  Paint ground;
  // A plain function pointer keeps the table constexpr and lets rows for fields of different
  // widget types share one struct.
  Bind bind;                  // where the controls keep it
  // Setting this also sends the widget through GiveBorder, after a cast to QLabel*, so it belongs
  // on label rows alone.
  Paint text = Paint::kNone;  // a bordered label's text; kNone: no border
  Start start = Start::kAsMade;
};

// The field is a template argument, so each field gets its own function with the signature Bind
// asks for, and no row has to spell out the widget type.
template <auto Member>
void Into(TuneWindowControls& controls, QWidget* widget) {
  using Pointer = std::remove_reference_t<decltype(controls.*Member)>;
  // The cast gives nullptr when the widget is not of the field's type, so a row's kind has to
  // agree with the field it binds to.
  controls.*Member = qobject_cast<Pointer>(widget);
}

// A member pointer cannot name one element of sruthiOptions, so the options get their index as the
// template argument instead. The index has to follow the order of the sruthi choices in the table.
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
    {"fraChooseSruthi", kFrame, nullptr, {0, 60, 1890, 2655},
     "Choose the Sruthi", P::kSruthiPeach, Into<&C::sruthiFrame>},
    {"optSruthi_0", kOption, "fraChooseSruthi", {300, 360, 1410, 240},
     "C (1 kattai)", P::kNone, IntoSruthi<0>},
    {"optSruthi_1", kOption, "fraChooseSruthi", {300, 720, 1410, 240},
     "D (2 kattai)", P::kNone, IntoSruthi<1>},
    {"optSruthi_2", kOption, "fraChooseSruthi", {300, 1080, 1350, 240},
     "E (3 katai)", P::kNone, IntoSruthi<2>, P::kNone, kChosen},
    {"optSruthi_3", kOption, "fraChooseSruthi", {300, 1440, 1410, 240},
     "F (4 kattai)", P::kNone, IntoSruthi<3>},
    {"optSruthi_4", kOption, "fraChooseSruthi", {300, 1800, 1410, 240},
     "G (5 kattai)", P::kNone, IntoSruthi<4>},

    {"frmInstru", kFrame, nullptr, {1980, 120, 2235, 1035},
     "Select Instrument", P::kInstrumentCyan, Into<&C::instrumentFrame>},
    {"optFlute", kOption, "frmInstru", {120, 300, 1455, 255},
     "Flute", P::kNone, Into<&C::fluteOption>},
    {"optVeena", kOption, "frmInstru", {120, 675, 975, 255},
     "Veena", P::kNone, Into<&C::veenaOption>, P::kNone, kChosen},

    {"fraSruthi", kFrame, nullptr, {1980, 1260, 2235, 1455},
     "BackGround Thamboora", P::kDroneYellow, Into<&C::droneFrame>},
    {"optSruthiOn", kOption, "fraSruthi", {180, 300, 1215, 255},
     "High Vol.", P::kNone, Into<&C::droneHighOption>},
    {"optsruthiHalf", kOption, "fraSruthi", {180, 660, 1455, 195},
     "Medium Vol", P::kNone, Into<&C::droneMediumOption>},
    {"optSruthiOff", kOption, "fraSruthi", {180, 960, 1215, 315},
     "Off", P::kNone, Into<&C::droneOffOption>, P::kNone, kChosen},

    {"Label1", kLabel, nullptr, {60, 3240, 1575, 255},
     "Selected sa Freq.", P::kNone, Into<&C::saFreqCaption>},
    {"lblSruthi", kRawLabel, nullptr, {1800, 3240, 915, 255},
     " 164.8 hz", P::kNone, Into<&C::saFreqLabel>},

    {"cmdSa", kButton, nullptr, {4380, 60, 885, 375},
     "&Play Sa", P::kSystemWindow, Into<&C::playSa>},
    {"cmdNote", kButton, nullptr, {5400, 60, 1755, 375},
     "Play &Tuned Note", P::kSystemWindow, Into<&C::playTunedNote>},
    {"cmdThaara", kButton, nullptr, {7200, 60, 1695, 375},
     "Play &Thaara SA", P::kSystemWindow, Into<&C::playThaaraSa>},

    {"Label2", kLabel, nullptr, {4920, 600, 3255, 975},
     "To start with the tuned note will be at sa pitch. Tune the Note by clicking on the buttons "
     "below.  To start all over again, click on the required sruthi on the left",
     P::kWhite, Into<&C::instructions>, P::kSystemWindowText},

    {"Frame2", kFrame, nullptr, {4500, 1800, 4095, 855},
     "Up (Increase Pitch) by range", P::kSystemWindow, Into<&C::stepUpFrame>},
    {"imgUpL", kUpArrow, "Frame2", {120, 280, 375, 375},
     "", P::kNone, Into<&C::upArrow>},
    {"cmdUL", kButton, "Frame2", {600, 360, 855, 255},
     "&Large", P::kSystemWindow, Into<&C::stepUpLarge>},
    {"cmdUM", kButton, "Frame2", {1680, 360, 855, 255},
     "&Medium", P::kSystemWindow, Into<&C::stepUpMedium>},
    {"cmdUS", kButton, "Frame2", {2760, 360, 855, 255},
     "&Small", P::kSystemWindow, Into<&C::stepUpSmall>},

    {"Frame3", kFrame, nullptr, {4500, 2760, 4095, 855},
     "Down (Decrease Pitch) by range", P::kSystemWindow, Into<&C::stepDownFrame>},
    {"imgDnL", kDownArrow, "Frame3", {120, 280, 375, 375},
     "", P::kNone, Into<&C::downArrow>},
    {"cmdDL", kButton, "Frame3", {600, 360, 855, 255},
     "&Large", P::kSystemWindow, Into<&C::stepDownLarge>},
    {"cmdDM", kButton, "Frame3", {1680, 360, 855, 255},
     "&Medium", P::kSystemWindow, Into<&C::stepDownMedium>},
    {"cmdDS", kButton, "Frame3", {2760, 360, 855, 255},
     "&Small", P::kSystemWindow, Into<&C::stepDownSmall>},

    {"cmdCorrect", kButton, nullptr, {5040, 3720, 3015, 375},
     "Play the (correct) &Chosen Note", P::kSystemWindow, Into<&C::playCorrectNote>},

    {"Frame1", kFrame, nullptr, {60, 3840, 3300, 1935},
     "Choose Note for Tuning", P::kSystemWindow, Into<&C::targetFrame>},
    {"optGa", kOption, "Frame1", {120, 360, 3120, 255},
     "Anthara Gaandhaaram (r.f 5/4)", P::kNone, Into<&C::gaOption>},
    {"optMa", kOption, "Frame1", {120, 720, 3075, 255},
     "Suddha Madhyamam (r.f 4/3)", P::kNone, Into<&C::maOption>},
    {"optPa", kOption, "Frame1", {120, 1080, 3030, 255},
     "Panchamam (r.f 3/2)", P::kNone, Into<&C::paOption>, P::kNone, kChosen},
    {"optUsa", kOption, "Frame1", {120, 1440, 2295, 255},
     "Thaara Shadjam (r.f.2)", P::kNone, Into<&C::upperSaOption>},

    {"lblShow", kRawLabel, nullptr, {5160, 4440, 3030, 1575},
     "", P::kWindowGrey, Into<&C::resultLabel>, P::kBlack},
    {"cmdShow", kButton, nullptr, {3660, 4440, 1515, 795},
     "&Result - Click to Show Frequencies", P::kInstrumentCyan, Into<&C::showResult>},
    {"lblNoteFr", kRawLabel, nullptr, {3840, 5520, 855, 255},
     "", P::kNone, Into<&C::tunedFreqLabel>, P::kNone, kHidden},

    {"Label3", kLabel, nullptr, {120, 5880, 1335, 255},
     "Required Note", P::kNone, Into<&C::targetNameCaption>},
    {"lblCNoteName", kRawLabel, nullptr, {1500, 5880, 615, 255},
     "pa", P::kNone, Into<&C::targetNameLabel>},
    {"Label4", kLabel, nullptr, {120, 6180, 1275, 195},
     "Frequency", P::kNone, Into<&C::targetFreqCaption>},
    {"lblcFreq", kRawLabel, nullptr, {1440, 6180, 975, 195},
     "247.2", P::kNone, Into<&C::targetFreqLabel>},

    {"cmdPlayTamb", kButton, nullptr, {4125, 6225, 1440, 240},
     "Play Tambura", P::kNone, Into<&C::playTambura>},
};
// clang-format on

QColor ColourOf(Paint paint) {
  // There is no default label, so a compiler that checks switches over enums can point out a Paint
  // added without its colour.
  switch (paint) {
    case Paint::kNone:
      break;
    case Paint::kSystemWindow:
      return SystemWindowColour();
    case Paint::kSystemWindowText:
      return SystemWindowTextColour();
    case Paint::kWindowGrey:
      return {0xE0, 0xE0, 0xE0};
    case Paint::kDroneYellow:
      return {0xFF, 0xFF, 0xC0};
    case Paint::kSruthiPeach:
      return {0xFF, 0xE0, 0xC0};
    case Paint::kInstrumentCyan:
      return {0xC0, 0xFF, 0xFF};
    case Paint::kWhite:
      return {0xFF, 0xFF, 0xFF};
    case Paint::kBlack:
      return {0x00, 0x00, 0x00};
  }
  // Reached for kNone: a default QColor, which Qt treats as invalid and not as black.
  return {};
}

// Returns the concrete label type, because the raw-label branch still has to call setRawText on
// the result.
template <typename Label>
Label* MakeLabel(QWidget* parent) {
  auto* label = new Label(parent);
  // A QLabel otherwise guesses the format and would render text that looks like markup as rich
  // text.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  // QLabel centres vertically by default; the tall boxes, such as lblShow, need their first line
  // at the top.
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return label;
}

QLabel* MakePicture(QWidget* parent, ArrowDirection direction) {
  auto* picture = new QLabel(parent);
  picture->setPixmap(QPixmap::fromImage(ArrowPicture(direction)));
  // The picture is stretched to the label's size, which the builder sets later: 375 twips give a
  // 25 pixel square whatever size the image has.
  picture->setScaledContents(true);
  return picture;
}

// The result belongs to `parent` through Qt's ownership and still lacks its name, place and
// border, which the builder adds for every kind alike.
QWidget* MakeControl(const ControlRow& row, QWidget* parent) {
  const QString caption = QString::fromUtf8(row.caption);
  switch (row.kind) {
    case Kind::kFrame: {
      auto* frame = new QGroupBox(caption, parent);
      SetBackground(frame, ColourOf(row.ground));
      SetTextColour(frame, SystemWindowTextColour());
      return frame;
    }
    case Kind::kOption: {
      auto* option = new ChoiceOption(caption, parent);
      // The frame's colour shows through.
      option->setAutoFillBackground(false);
      // Radio buttons that share a parent exclude each other, so the table marks one option in
      // each frame as kChosen.
      if (row.start == Start::kChosen) option->setChecked(true);
      return option;
    }
    case Kind::kButton: {
      auto* button = new WrappingButton(caption, parent);
      // In a dialog an auto-default button answers the Enter key; here a button acts when it is
      // itself pressed.
      button->setAutoDefault(false);
      if (row.ground != Paint::kNone) SetButtonColour(button, ColourOf(row.ground));
      return button;
    }
    case Kind::kLabel: {
      auto* label = MakeLabel<QLabel>(parent);
      label->setText(caption);
      return label;
    }
    case Kind::kRawLabel: {
      auto* label = MakeLabel<RawTextLabel>(parent);
      label->setRawText(row.caption);
      return label;
    }
    case Kind::kUpArrow:
      return MakePicture(parent, ArrowDirection::kUp);
    case Kind::kDownArrow:
      // The down arrow leaves the switch for the return below it, which also gives the function a
      // result on its last path.
      break;
  }
  return MakePicture(parent, ArrowDirection::kDown);
}

// Draws a one-pixel line with one more pixel between it and the contents. Both colours are set
// together, so the text does not depend on the container's palette.
void GiveBorder(QLabel* label, const QColor& background, const QColor& text) {
  label->setFrameStyle(QFrame::Box | QFrame::Plain);
  label->setLineWidth(1);
  label->setMargin(1);
  SetBackground(label, background);
  SetTextColour(label, text);
}

}  // namespace

// `client` becomes the owner of the widgets, directly or through a frame; `controls` receives
// plain pointers that stay valid while those widgets live.
void BuildTuneWindowControls(QWidget* client, TuneWindowControls& controls) {
  for (const ControlRow& row : kLayout) {
    QWidget* parent = client;
    if (row.parent != nullptr) {
      // The frame is found by the objectName it was given in its own turn of this loop, and among
      // the client's direct children only. A frame therefore has to be a top-level row that stands
      // earlier in the table.
      parent =
          client->findChild<QWidget*>(QString::fromLatin1(row.parent), Qt::FindDirectChildrenOnly);
    }
    QWidget* control = MakeControl(row, parent);
    // Set before the next row is handled, since a later row may look this widget up by name.
    control->setObjectName(QString::fromLatin1(row.name));
    // The four values are rounded one by one: imgUpL at {120, 280, 375, 375} lands at 8, 19 with a
    // size of 25 by 25 pixels.
    control->setGeometry(TwipsToPixels(row.place.left), TwipsToPixels(row.place.top),
                         TwipsToPixels(row.place.width), TwipsToPixels(row.place.height));
    if (row.text != Paint::kNone) {
      GiveBorder(qobject_cast<QLabel*>(control), ColourOf(row.ground), ColourOf(row.text));
    }
    // A child hidden explicitly stays hidden when its window is shown, until something shows it by
    // name.
    if (row.start == Start::kHidden) control->hide();
    row.bind(controls, control);
  }
}

}  // namespace nadavex
