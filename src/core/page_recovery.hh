// What a window does when WebKit's web process behind its page ends unasked (a crash, the memory
// limit, a kill): load the page again, or, when that keeps failing, stop and let the user decide.
// Pure: timestamps in, decisions and texts out.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace norvelta::recovery {

enum class Answer {
  reload,   // load the page again at its address
  give_up,  // show the shell's own page with a button instead of loading again
};

// Two ends within this time are a loop: the page itself (or what it does right after loading)
// brings the process down, and reloading again would only repeat it.
inline constexpr std::int64_t kLoopWindowUs = 30'000'000;
inline constexpr std::size_t kEndsForALoop = 2;

class ProcessEnds {
 public:
  // The answer to an end at `now_us` (a monotonic clock in microseconds).
  Answer on_end(std::int64_t now_us);

 private:
  std::deque<std::int64_t> recent_;
};

// The notice after the page came back, naming the windows of the page (print views, PDFs) that
// were closed because their content went with the process.
std::string reloaded_notice(const std::vector<std::string>& closed_windows);
// The notice when only windows of the page were closed (the page itself showed the fallback).
std::string closed_windows_notice(const std::vector<std::string>& closed_windows);

// The shell's page shown instead of loading again: German, self-contained, with a button that
// loads `address` again. The address is escaped.
std::string fallback_page(std::string_view address);

std::string html_escape(std::string_view text);

}  // namespace norvelta::recovery
