// Log: information, warning and error lines written as "[LEVEL] message".
//
// Messages are kept exactly as given, tags included ("[Save Controller]: ..."). Tests
// capture lines with LogCapture; the command line sets the lowest level printed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

struct LogLine {
  LogLevel level;
  std::string message;
};

class Log {
 public:
  static void Info(std::string_view message) { Write(LogLevel::Info, message); }
  static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
  static void Error(std::string_view message) { Write(LogLevel::Error, message); }
  static void Write(LogLevel level, std::string_view message);

  /// Lowest level printed to standard error (captures see every line).
  static void SetMinimumLevel(LogLevel level);
  static LogLevel MinimumLevel();
  /// Parses "info", "warning" or "error"; false for anything else.
  static bool ParseLevel(std::string_view text, LogLevel& out);
  static const char* LevelName(LogLevel level);
};

/// Collects every line logged while it exists (nested captures all receive them).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& lines() const { return lines_; }
  /// Whether any line at that level contains the text.
  bool Contains(LogLevel level, std::string_view text) const;
  bool Contains(std::string_view text) const;
  int Count(LogLevel level) const;
  void Clear() { lines_.clear(); }
  /// Also print captured lines (off by default so tests stay quiet).
  bool echo = false;

 private:
  friend class Log;
  std::vector<LogLine> lines_;
};

}  // namespace engine
