// nadavex: the ear trainer's program. Everything but the platform choices
// lives in app/ui; this only answers terminal options, finds the program's
// folder and puts the real device, memory and library under the windows.
#include <QApplication>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <utility>

#include "core/command_line.h"
#include "core/program_folder.h"
#include "playback/alsa/alsa_device.h"
#include "playback/audio_output.h"
#include "playback/dl/dl_synth_library.h"
#include "playback/heap_memory_blocks.h"
#include "ui/application_identity.h"
#include "ui/application_look.h"
#include "ui/dl_practice_modules.h"
#include "ui/font_config_warm_up.h"
#include "ui/message_box.h"
#include "ui/nadavex_app.h"
#include "ui/platform_start.h"
#include "ui/qt_host_services.h"

int main(int argc, char** argv) {
  // A file-size limit then fails the history's write with an error the
  // program reports, instead of killing it.
  std::signal(SIGXFSZ, SIG_IGN);
  if (const auto answered = nadavex::AnswerTerminalOptions(argc, argv, std::cout, std::cerr)) {
    return *answered;
  }
  const nadavex::EnvironmentLookup environment = [](const char* name) { return std::getenv(name); };
  if (!nadavex::DisplayAvailable(environment)) {
    std::cerr << nadavex::NoDisplayMessage() << '\n';
    return 1;
  }

  // The library and the data files are found by bare name in the program's
  // folder, and nowhere else: without it the program does not start.
  std::string error;
  const std::string folder = nadavex::ProgramFolder(&error);
  if (folder.empty() || !nadavex::EnterFolder(folder, &error)) {
    std::cerr << "nadavex: " << error << '\n';
    return 1;
  }

  // The start-up's format check is answered by a child process while the
  // windows are built; it is forked while the program has one thread.
  const auto checked = nadavex::AudioOutput::CheckedFormats(nadavex::kDefaultSampleRate);
  auto askedAhead = nadavex::AlsaDevice::AskAhead({checked.begin(), checked.end()});
  const nadavex::FontConfigWarmUp fonts;

  nadavex::PlatformStartWatch platformWatch(environment);
  QApplication app(argc, argv);
  platformWatch.finish();
  nadavex::QtHostServices host;
  nadavex::AlsaDevice device([&host] { host.WakeUp(); });
  device.AnswerFromAhead(std::move(askedAhead));
  nadavex::ApplyApplicationIdentity(app, folder);
  nadavex::ApplyApplicationLook(app);
  // The program ends by Exit or by closing the main window, never because
  // the help window was the last one open.
  QApplication::setQuitOnLastWindowClosed(false);

  nadavex::HeapMemoryBlocks memory;
  nadavex::DlSynthLibrary synth(folder, &nadavex::ShowLibraryMessage);
  // The practice windows that need heavy libraries come from modules of the
  // program's folder, opened when first used; they outlive the windows.
  nadavex::DlPracticeModules modules(folder);
  nadavex::NadavexApp program({device, memory, synth, host, modules});

  if (!program.start()) return 1;
  program.show();
  return QApplication::exec();
}
