// The real program under Xvfb sings along: Practice > Sing along by the
// keyboard, Start, a few sung notes from the test microphone through
// libasound, Stop, Exit. The drone must have played through the paced test
// output, the trace must be drawn in the window's picture, and the program
// must end with status 0. $NADAVEX_SING_ALONG_PICTURE, when set, receives
// the picture taken while singing as PNG.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QColor>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "capture_test_config.h"
#include "singing_signal.h"
#include "temp_folder.h"

namespace nadavex {
namespace {

namespace fs = std::filesystem;

const std::string kBin = NADAVEX_BIN_DIR;
const std::string kProgram = kBin + "/nadavex";

std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

bool OnPath(const char* tool) {
  return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

int RunCommand(const std::string& command, std::string* out) {
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return -1;
  char chunk[512];
  std::size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) out->append(chunk, got);
  const int wait = ::pclose(pipe);
  return WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;
}

// An X window dump (ZPixmap, 4 bytes a pixel) as an image.
QImage ReadXwd(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
  auto field = [&](int i) -> std::uint32_t {
    const std::size_t at = static_cast<std::size_t>(i) * 4;
    if (at + 4 > b.size()) return 0;
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
           (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
  };
  const std::uint32_t headerSize = field(0), format = field(2), width = field(4), height = field(5),
                      byteOrder = field(7), bytesPerLine = field(12), colours = field(19);
  const std::size_t start = headerSize + std::size_t{colours} * 12;
  // Xvfb's depth 24 keeps each pixel in 4 bytes, whatever the dump's
  // bits-per-pixel field says.
  if (format != 2 || width == 0 || bytesPerLine < width * 4 ||
      start + std::size_t{bytesPerLine} * height > b.size()) {
    return {};
  }
  QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const unsigned char* p = &b[start + std::size_t{y} * bytesPerLine + x * 4];
      const std::uint32_t pixel = byteOrder == 0
                                      ? (std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 |
                                         std::uint32_t{p[1]} << 8 | p[0])
                                      : (std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 |
                                         std::uint32_t{p[2]} << 8 | p[3]);
      image.setPixel(static_cast<int>(x), static_cast<int>(y), pixel | 0xFF000000u);
    }
  }
  return image;
}

// Pixels of the trace's blue.
int TraceBluePixels(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - 20) < 25 && std::abs(c.green() - 60) < 25 && c.blue() > 170) ++count;
    }
  }
  return count;
}

// Sa, ga, pa and the upper Sa over E, with short breaths between.
std::vector<std::int16_t> Phrase() {
  std::vector<std::int16_t> all(static_cast<std::size_t>(0.3 * 44100), 0);
  std::uint64_t seed = 1;
  for (double ratio : {1.0, 1.25, 1.5, 2.0}) {
    testing::SingingVoice v;
    v.hz = 164.81 * ratio;
    v.seconds = 1.3;
    v.vibratoHz = 5.5;
    v.vibratoCents = 25.0;
    v.jitterCents = 5.0;
    v.snrDb = 25.0;
    v.seed = seed++;
    const auto note = testing::MakeSingingVoice(v).samples;
    all.insert(all.end(), note.begin(), note.end());
    all.insert(all.end(), static_cast<std::size_t>(0.25 * 44100), 0);
  }
  return all;
}

TEST(SingAlongUnderXvfb, ASessionRunsEndToEndThroughAFileMicrophone) {
  // $NADAVEX_SING_SECONDS sings longer, to measure the processor time.
  const char* seconds = std::getenv("NADAVEX_SING_SECONDS");
  for (const char* tool : {"xvfb-run", "xdotool", "xwd"}) {
    if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  for (const char* name : {"nadavex", "libgamasynth.so"}) {
    if (!fs::exists(fs::path(kBin) / name)) GTEST_SKIP() << name << " is not built";
  }
  testing::TempFolder folder;
  // The phrase, over and over for as long as the learner sings.
  std::vector<std::int16_t> voice;
  const double singingSeconds = seconds ? std::atof(seconds) : 6.5;
  while (voice.size() < (singingSeconds + 2.0) * 44100) {
    const std::vector<std::int16_t> once = Phrase();
    voice.insert(voice.end(), once.begin(), once.end());
  }
  testing::TestMicrophone m;
  m.rawFile = folder.File("voice.raw");
  m.pacedPlugin = NADAVEX_PACED_PCM_PLUGIN;
  m.playbackFile = folder.File("drone.raw");
  testing::WriteRawSamples(m.rawFile, voice.data(), voice.size());
  const std::string config =
      testing::WriteTestMicrophoneConfig(folder.Path().string(), NADAVEX_CAPTURE_PCM_PLUGIN, m);
  const std::string pictures = folder.File("window");

  std::string out;
  const int status = RunCommand(
      "env -u NADAVEX_ALSA_DEVICE -u NADAVEX_ALSA_CAPTURE_DEVICE ALSA_CONFIG_PATH=" +
          Quoted(config) + " XDG_CONFIG_HOME=" + Quoted(folder.File("config")) +
          " LSAN_OPTIONS=suppressions=" + Quoted(NADAVEX_LSAN_SUPPRESSIONS) +
          " xvfb-run -a -s '-screen 0 1600x1200x24' " + Quoted(NADAVEX_SING_SCRIPT) + " " +
          Quoted(kProgram) + " " + Quoted(pictures) + " " + (seconds ? seconds : "6.5"),
      &out);
  EXPECT_EQ(status, 0) << out;
  const std::size_t figures = out.find("singing:");
  if (figures != std::string::npos) std::printf("%s", out.substr(figures).c_str());

  ASSERT_TRUE(fs::exists(m.playbackFile)) << out;
  EXPECT_GT(fs::file_size(m.playbackFile), 2u * 11025u * 4u) << "the drone did not play";
  const QImage singing = ReadXwd(pictures + "-singing.xwd");
  ASSERT_FALSE(singing.isNull()) << out;
  EXPECT_GT(TraceBluePixels(singing), 500) << "no trace in the window";
  if (const char* keep = std::getenv("NADAVEX_SING_ALONG_PICTURE")) {
    singing.save(QString::fromUtf8(keep));
    ReadXwd(pictures + "-stopped.xwd")
        .save(QString::fromUtf8(keep).replace(QStringLiteral(".png"),
                                              QStringLiteral("-stopped.png")));
  }
}

}  // namespace
}  // namespace nadavex
