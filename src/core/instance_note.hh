// The note a running program leaves in its data folder's lock file: where a second start can
// reach it to bring its window to the front. Pure text handling, no I/O.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace norvelta::instance {

// The running program's session bus and its name there; both empty when it has no bus.
struct Note {
  std::string bus_guid;
  std::string bus_name;
};

std::string format_note(const Note& note);

// A complete note, or nothing while it is still being written or when it is not ours. A bus
// guid of 32 hex digits and a unique bus name (":1.42") only: the name is called on the bus.
std::optional<Note> parse_note(std::string_view text);

}  // namespace norvelta::instance
