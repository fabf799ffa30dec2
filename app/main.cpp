// nadavex: the ear trainer's program. Everything but the platform choices
// lives in app/ui; this only answers terminal options, finds the program's
// folder and puts the real device, memory and library under the windows.
#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "alsa_device.h"
#include "application_look.h"
#include "command_line.h"
#include "dl_synth_library.h"
#include "heap_memory_blocks.h"
#include "message_box.h"
#include "nadavex_app.h"
#include "program_folder.h"
#include "qt_host_services.h"

int main(int argc, char** argv) {
  if (const auto answered = nadavex::answerTerminalOptions(argc, argv, std::cout, std::cerr)) {
    return *answered;
  }
  if (!nadavex::displayAvailable([](const char* name) { return std::getenv(name); })) {
    std::cerr << nadavex::noDisplayMessage() << '\n';
    return 1;
  }

  // Data files are found by bare name in the program's folder. When it
  // cannot be found or entered, the current directory stands in for it.
  std::string folder = nadavex::programFolder();
  if (!nadavex::enterFolder(folder)) {
    std::error_code ignored;
    folder = std::filesystem::current_path(ignored).string();
  }

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Nadavex"));
  nadavex::applyApplicationLook(app);
  // The program ends by Exit or by closing the main window, never because
  // the help window was the last one open.
  QApplication::setQuitOnLastWindowClosed(false);

  nadavex::QtHostServices host;
  nadavex::AlsaDevice device([&host] { host.WakeUp(); });
  nadavex::HeapMemoryBlocks memory;
  nadavex::DlSynthLibrary synth(folder, &nadavex::showLibraryMessage);
  nadavex::NadavexApp program({device, memory, synth, host});

  if (!program.start()) return 1;
  program.show();
  return QApplication::exec();
}
