/*
 * Holds back Qt's messages while the application object is made, and turns a fatal one into a
 * single line and an exit with status 1. The constructor installs handle, which stores each
 * non-fatal message in held_; on a fatal one it hands the stored texts, with the fatal text last,
 * to PlatformFailureMessage. When nothing fatal comes, finish, called directly or by the
 * destructor, restores the earlier handler and replays the held messages in order.
 */
#include "ui/platform_start.h"

#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace nadavex {

namespace {

// Qt's message handler is a plain function, so the watch in progress is
// found through this; only main makes one, around the QApplication.
PlatformStartWatch* activeWatch = nullptr;

// The quoted plugin name after `lead` in a message, or empty.
std::string QuotedAfter(const std::string& message, const std::string& lead) {
  // The 2 added below skips the space and the opening quote, so a lead followed by "xcb" gives
  // xcb; an unclosed quote counts as no name.
  const std::size_t at = message.find(lead + " \"");
  if (at == std::string::npos) return {};
  const std::size_t start = at + lead.size() + 2;
  const std::size_t end = message.find('"', start);
  return end == std::string::npos ? std::string() : message.substr(start, end - start);
}

std::string ValueOr(const EnvironmentLookup& lookup, const char* name, const std::string& absent) {
  const char* value = lookup(name);
  // A variable set to nothing is reported like an unset one.
  return value != nullptr && *value != '\0' ? std::string("\"") + value + "\"" : absent;
}

bool IsWayland(const std::string& plugin) {
  return plugin.rfind("wayland", 0) == 0;
}

}  // namespace

std::string PlatformFailureMessage(const std::vector<std::string>& qtMessages,
                                   const EnvironmentLookup& lookup) {
  std::vector<std::string> reasons;
  bool displayMissed = false;
  auto add = [&reasons](std::string reason) {
    // A reason met twice is said once, at its first place.
    if (std::find(reasons.begin(), reasons.end(), reason) == reasons.end())
      reasons.push_back(std::move(reason));
  };
  for (const std::string& message : qtMessages) {
    if (std::string plugin = QuotedAfter(message, "Could not load the Qt platform plugin");
        !plugin.empty()) {
      displayMissed = true;
      if (plugin == "xcb") {
        add("cannot connect to the display " + ValueOr(lookup, "DISPLAY", "(DISPLAY is not set)"));
      } else if (IsWayland(plugin)) {
        add("cannot connect to the Wayland display " +
            ValueOr(lookup, "WAYLAND_DISPLAY", "(WAYLAND_DISPLAY is not set)"));
      } else {
        add("the window system \"" + plugin + "\" does not start");
      }
    } else if (plugin = QuotedAfter(message, "Could not find the Qt platform plugin");
               !plugin.empty()) {
      if (plugin == "xcb") {
        add("Qt's X11 support is not installed (package qt6-qpa-plugins)");
      } else if (IsWayland(plugin)) {
        add("Qt's Wayland support is not installed (package qt6-wayland)");
      } else {
        add("there is no window system \"" + plugin + "\" (see QT_QPA_PLATFORM or -platform)");
      }
    }
  }
  if (reasons.empty()) reasons.push_back("no window system would start");

  std::string line = "nadavex: ";
  for (std::size_t i = 0; i < reasons.size(); ++i) line += (i == 0 ? "" : "; ") + reasons[i];
  // Only a plugin that was found but failed to load brings this advice; a desktop session would
  // not supply a missing one.
  if (displayMissed) line += "; start it from a desktop session or under xvfb-run";
  return line;
}

PlatformStartWatch::PlatformStartWatch(EnvironmentLookup lookup) : lookup_(std::move(lookup)) {
  // Set before the handler goes in, because handle drops messages while this is null.
  activeWatch = this;
  watching_ = true;
  previous_ = qInstallMessageHandler(&PlatformStartWatch::handle);
}

PlatformStartWatch::~PlatformStartWatch() {
  finish();
}

void PlatformStartWatch::finish() {
  if (!watching_) return;
  // Cleared first, so the destructor after an explicit finish neither swaps handlers nor replays
  // again.
  watching_ = false;
  qInstallMessageHandler(previous_);
  activeWatch = nullptr;
  for (const HeldMessage& message : held_) {
    // The context borrows the category's characters, so held_ must stay unchanged until the loop
    // ends.
    const QMessageLogContext context(nullptr, 0, nullptr, message.category.c_str());
    const QString text = QString::fromStdString(message.text);
    if (previous_ != nullptr) {
      previous_(message.type, context, text);
    } else {
      std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(message.type, context, text)));
    }
  }
  held_.clear();
}

void PlatformStartWatch::handle(QtMsgType type, const QMessageLogContext& context,
                                const QString& text) {
  PlatformStartWatch* watch = activeWatch;
  if (watch == nullptr) return;
  if (type != QtFatalMsg) {
    // Copied, since the context's pointers need not outlive this call.
    watch->held_.push_back(
        {type, context.category != nullptr ? context.category : "", text.toStdString()});
    return;
  }
  std::vector<std::string> said;
  for (const HeldMessage& message : watch->held_) said.push_back(message.text);
  said.push_back(text.toStdString());
  const std::string line = PlatformFailureMessage(said, watch->lookup_);
  std::fprintf(stderr, "%s\n", line.c_str());
  // _Exit need not flush stdio's buffers.
  std::fflush(stderr);
  // Qt would abort on return; nothing of the program has started yet.
  std::_Exit(1);
}

}  // namespace nadavex
