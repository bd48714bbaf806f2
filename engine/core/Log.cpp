/*
 * Sends each log message to the live captures and, where allowed, to standard error. Captures add
 * themselves to one shared list when built and leave it when destroyed, so Write reaches just the
 * objects that still exist. The minimum level affects printing alone; captures store lines of
 * every level.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace engine {

namespace {
LogLevel gMinimum = LogLevel::Info;
// Built on first use, so a capture created during static initialisation elsewhere still finds a
// valid list.
std::vector<LogCapture*>& Captures() {
  static std::vector<LogCapture*> captures;
  return captures;
}
}  // namespace

const char* Log::LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "INFO";
    case LogLevel::Warning: return "WARNING";
    default: return "ERROR";
  }
}

void Log::Write(LogLevel level, std::string_view message) {
  bool echo = false;
  for (LogCapture* c : Captures()) {
    c->lines_.push_back({level, std::string(message)});
    echo = echo || c->echo;
  }
  // With captures present, one with echo set is enough to print, and the line is printed once.
  if ((Captures().empty() || echo) && level >= gMinimum) {
    // The explicit length is needed because a string_view need not end in a null character.
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(message.size()),
                 message.data());
  }
}

void Log::SetMinimumLevel(LogLevel level) { gMinimum = level; }
LogLevel Log::MinimumLevel() { return gMinimum; }

bool Log::ParseLevel(std::string_view text, LogLevel& out) {
  if (text == "info") out = LogLevel::Info;
  else if (text == "warning") out = LogLevel::Warning;
  else if (text == "error") out = LogLevel::Error;
  else return false;
  return true;
}

LogCapture::LogCapture() { Captures().push_back(this); }
LogCapture::~LogCapture() {
  auto& c = Captures();
  c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
  for (const LogLine& l : lines_)
    if (l.level == level && l.message.find(text) != std::string::npos) return true;
  return false;
}

bool LogCapture::Contains(std::string_view text) const {
  for (const LogLine& l : lines_)
    if (l.message.find(text) != std::string::npos) return true;
  return false;
}

int LogCapture::Count(LogLevel level) const {
  return static_cast<int>(
      std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.level == level; }));
}

}  // namespace engine
