#include "tune_window.h"

#include <QAction>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>

#include "arrow_picture.h"
#include "choice_option.h"
#include "raw_text_label.h"
#include "twips.h"
#include "window_colours.h"
#include "window_font.h"
#include "wrapping_button.h"

namespace nadavex {

namespace {

constexpr int kClientWidth = 9345;
constexpr int kClientHeight = 6690;
constexpr int kScreenLeft = 1680;
constexpr int kScreenTop = 2175;

const QColor kWindowGrey(0xE0, 0xE0, 0xE0);
const QColor kDroneYellow(0xFF, 0xFF, 0xC0);
const QColor kSruthiPeach(0xFF, 0xE0, 0xC0);
const QColor kInstrumentCyan(0xC0, 0xFF, 0xFF);
const QColor kWhite(0xFF, 0xFF, 0xFF);
const QColor kBlack(0x00, 0x00, 0x00);

// A control's place in its container, in twips.
struct Place {
  int left;
  int top;
  int width;
  int height;
};

template <typename Widget>
Widget* placed(Widget* widget, const char* name, Place place) {
  widget->setObjectName(QString::fromLatin1(name));
  widget->setGeometry(twipsToPixels(place.left), twipsToPixels(place.top),
                      twipsToPixels(place.width), twipsToPixels(place.height));
  return widget;
}

QGroupBox* makeFrame(QWidget* parent, const char* name, const char* caption, Place place,
                     const QColor& background) {
  auto* frame = placed(new QGroupBox(QString::fromUtf8(caption), parent), name, place);
  setBackground(frame, background);
  setTextColour(frame, systemWindowTextColour());
  return frame;
}

QRadioButton* makeOption(QGroupBox* frame, const char* name, const char* caption, Place place) {
  auto* option = placed(new ChoiceOption(QString::fromUtf8(caption), frame), name, place);
  // The frame's colour shows through.
  option->setAutoFillBackground(false);
  return option;
}

QPushButton* makeButton(QWidget* parent, const char* name, const char* caption, Place place,
                        const QColor& face) {
  auto* button = placed(new WrappingButton(QString::fromUtf8(caption), parent), name, place);
  button->setAutoDefault(false);
  if (face.isValid()) setButtonColour(button, face);
  return button;
}

template <typename Label = QLabel>
Label* makeLabel(QWidget* parent, const char* name, const char* caption, Place place) {
  auto* label = placed(new Label(parent), name, place);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setText(QString::fromUtf8(caption));
  return label;
}

RawTextLabel* makeRawLabel(QWidget* parent, const char* name, const char* caption, Place place) {
  auto* label = makeLabel<RawTextLabel>(parent, name, "", place);
  label->setRawText(caption);
  return label;
}

void giveBorder(QLabel* label, const QColor& background, const QColor& text) {
  label->setFrameStyle(QFrame::Box | QFrame::Plain);
  label->setLineWidth(1);
  label->setMargin(1);
  setBackground(label, background);
  setTextColour(label, text);
}

QLabel* makePicture(QGroupBox* frame, const char* name, ArrowDirection direction, Place place) {
  auto* picture = placed(new QLabel(frame), name, place);
  picture->setPixmap(QPixmap::fromImage(arrowPicture(direction)));
  picture->setScaledContents(true);
  return picture;
}

}  // namespace

TuneWindow::TuneWindow(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("frmTune"));
  setWindowTitle(QStringLiteral("Nadavex"));
  setFont(windowFont(8.25));

  buildMenus();

  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("frmTuneClient"));
  client->setFixedSize(twipsToPixels(kClientWidth), twipsToPixels(kClientHeight));
  setBackground(client, kWindowGrey);
  setTextColour(client, systemWindowTextColour());
  buildControls(client);
  setCentralWidget(client);

  // The controls sit at fixed places, so the window keeps its size.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  // The client area below the menu bar has its own place on the screen.
  // setGeometry, unlike move, places the window without its frame, so the
  // window manager's title bar and borders do not shift it.
  const QPoint clientTopLeft(twipsToPixels(kScreenLeft), twipsToPixels(kScreenTop));
  setGeometry(QRect(clientTopLeft - QPoint(0, menuBar()->sizeHint().height()), sizeHint()));
}

void TuneWindow::buildMenus() {
  mnuExit = menuBar()->addAction(QStringLiteral("E&xit"));
  mnuExit->setObjectName(QStringLiteral("mnuExit"));
  QMenu* mnuHelp = menuBar()->addMenu(QStringLiteral("&Help"));
  mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
  mnuUse = mnuHelp->addAction(QStringLiteral("&Using Nadavex"));
  mnuUse->setObjectName(QStringLiteral("mnuUse"));
  mnuAbout = mnuHelp->addAction(QStringLiteral("&About"));
  mnuAbout->setObjectName(QStringLiteral("mnuAbout"));
}

QMenu* TuneWindow::practiceMenu() {
  if (mnuPractice_ == nullptr) {
    mnuPractice_ = menuBar()->addMenu(QStringLiteral("&Practice"));
    mnuPractice_->setObjectName(QStringLiteral("mnuPractice"));
  }
  return mnuPractice_;
}

void TuneWindow::buildControls(QWidget* client) {
  const QColor systemWindow = systemWindowColour();
  const QColor noColour;

  // Created in the order the Tab key visits them: the choices on the left,
  // then the play and step buttons, the note to tune, the result.
  fraChooseSruthi =
      makeFrame(client, "fraChooseSruthi", "Choose the Sruthi", {0, 60, 1890, 2655}, kSruthiPeach);
  optSruthi[0] = makeOption(fraChooseSruthi, "optSruthi_0", "C (1 kattai)", {300, 360, 1410, 240});
  optSruthi[1] = makeOption(fraChooseSruthi, "optSruthi_1", "D (2 kattai)", {300, 720, 1410, 240});
  optSruthi[2] = makeOption(fraChooseSruthi, "optSruthi_2", "E (3 katai)", {300, 1080, 1350, 240});
  optSruthi[3] = makeOption(fraChooseSruthi, "optSruthi_3", "F (4 kattai)", {300, 1440, 1410, 240});
  optSruthi[4] = makeOption(fraChooseSruthi, "optSruthi_4", "G (5 kattai)", {300, 1800, 1410, 240});
  optSruthiGroup = new QButtonGroup(this);
  for (int i = 0; i < static_cast<int>(optSruthi.size()); ++i)
    optSruthiGroup->addButton(optSruthi[i], i);
  optSruthi[2]->setChecked(true);

  frmInstru =
      makeFrame(client, "frmInstru", "Select Instrument", {1980, 120, 2235, 1035}, kInstrumentCyan);
  optFlute = makeOption(frmInstru, "optFlute", "Flute", {120, 300, 1455, 255});
  optVeena = makeOption(frmInstru, "optVeena", "Veena", {120, 675, 975, 255});
  optVeena->setChecked(true);

  fraSruthi = makeFrame(client, "fraSruthi", "BackGround Thamboora", {1980, 1260, 2235, 1455},
                        kDroneYellow);
  optSruthiOn = makeOption(fraSruthi, "optSruthiOn", "High Vol.", {180, 300, 1215, 255});
  optsruthiHalf = makeOption(fraSruthi, "optsruthiHalf", "Medium Vol", {180, 660, 1455, 195});
  optSruthiOff = makeOption(fraSruthi, "optSruthiOff", "Off", {180, 960, 1215, 315});
  optSruthiOff->setChecked(true);

  Label1 = makeLabel(client, "Label1", "Selected sa Freq.", {60, 3240, 1575, 255});
  lblSruthi = makeRawLabel(client, "lblSruthi", " 164.8 hz", {1800, 3240, 915, 255});

  cmdSa = makeButton(client, "cmdSa", "&Play Sa", {4380, 60, 885, 375}, systemWindow);
  cmdNote = makeButton(client, "cmdNote", "Play &Tuned Note", {5400, 60, 1755, 375}, systemWindow);
  cmdThaara =
      makeButton(client, "cmdThaara", "Play &Thaara SA", {7200, 60, 1695, 375}, systemWindow);

  Label2 = makeLabel(client, "Label2",
                     "To start with the tuned note will be at sa pitch. Tune the Note by clicking "
                     "on the buttons below.  To start all over again, click on the required "
                     "sruthi on the left",
                     {4920, 600, 3255, 975});
  giveBorder(Label2, kWhite, systemWindowTextColour());

  Frame2 = makeFrame(client, "Frame2", "Up (Increase Pitch) by range", {4500, 1800, 4095, 855},
                     systemWindow);
  imgUpL = makePicture(Frame2, "imgUpL", ArrowDirection::Up, {120, 280, 375, 375});
  cmdUL = makeButton(Frame2, "cmdUL", "&Large", {600, 360, 855, 255}, systemWindow);
  cmdUM = makeButton(Frame2, "cmdUM", "&Medium", {1680, 360, 855, 255}, systemWindow);
  cmdUS = makeButton(Frame2, "cmdUS", "&Small", {2760, 360, 855, 255}, systemWindow);

  Frame3 = makeFrame(client, "Frame3", "Down (Decrease Pitch) by range", {4500, 2760, 4095, 855},
                     systemWindow);
  imgDnL = makePicture(Frame3, "imgDnL", ArrowDirection::Down, {120, 280, 375, 375});
  cmdDL = makeButton(Frame3, "cmdDL", "&Large", {600, 360, 855, 255}, systemWindow);
  cmdDM = makeButton(Frame3, "cmdDM", "&Medium", {1680, 360, 855, 255}, systemWindow);
  cmdDS = makeButton(Frame3, "cmdDS", "&Small", {2760, 360, 855, 255}, systemWindow);

  cmdCorrect = makeButton(client, "cmdCorrect", "Play the (correct) &Chosen Note",
                          {5040, 3720, 3015, 375}, systemWindow);

  Frame1 =
      makeFrame(client, "Frame1", "Choose Note for Tuning", {60, 3840, 3300, 1935}, systemWindow);
  optGa = makeOption(Frame1, "optGa", "Anthara Gaandhaaram (r.f 5/4)", {120, 360, 3120, 255});
  optMa = makeOption(Frame1, "optMa", "Suddha Madhyamam (r.f 4/3)", {120, 720, 3075, 255});
  optPa = makeOption(Frame1, "optPa", "Panchamam (r.f 3/2)", {120, 1080, 3030, 255});
  optUsa = makeOption(Frame1, "optUsa", "Thaara Shadjam (r.f.2)", {120, 1440, 2295, 255});
  optPa->setChecked(true);

  lblShow = makeRawLabel(client, "lblShow", "", {5160, 4440, 3030, 1575});
  giveBorder(lblShow, kWindowGrey, kBlack);
  cmdShow = makeButton(client, "cmdShow", "&Result - Click to Show Frequencies",
                       {3660, 4440, 1515, 795}, kInstrumentCyan);

  lblNoteFr = makeRawLabel(client, "lblNoteFr", "", {3840, 5520, 855, 255});
  lblNoteFr->hide();

  Label3 = makeLabel(client, "Label3", "Required Note", {120, 5880, 1335, 255});
  lblCNoteName = makeRawLabel(client, "lblCNoteName", "pa", {1500, 5880, 615, 255});
  Label4 = makeLabel(client, "Label4", "Frequency", {120, 6180, 1275, 195});
  lblcFreq = makeRawLabel(client, "lblcFreq", "247.2", {1440, 6180, 975, 195});

  cmdPlayTamb =
      makeButton(client, "cmdPlayTamb", "Play Tambura", {4125, 6225, 1440, 240}, noColour);
}

void TuneWindow::closeEvent(QCloseEvent* event) {
  emit unloading();
  event->accept();
}

}  // namespace nadavex
