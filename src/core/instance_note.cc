/*
 * Writes and reads the two-line note "bus …", "name …" that leads a second start to the running
 * program. parse_note takes the lines in that fixed order through take_line, which shortens the
 * text as it goes, and then checks both values. A note without a bus has "-" in both places.
 */
#include "core/instance_note.hh"

#include <algorithm>

namespace norvelta::instance {
namespace {

constexpr std::string_view kNone = "-";

bool is_guid(std::string_view s) {
  return s.size() == 32 && std::all_of(s.begin(), s.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
         });
}

// ":" followed by dot-separated elements of letters, digits, "_" and "-".
bool is_unique_name(std::string_view s) {
  if (s.size() < 2 || s.size() > 255 || s[0] != ':') return false;
  // True at the start and after each dot, so ":1..2" and ":1." both fail.
  bool element_empty = true;
  for (char c : s.substr(1)) {
    if (c == '.') {
      if (element_empty) return false;
      element_empty = true;
    } else if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '-') {
      element_empty = false;
    } else {
      return false;
    }
  }
  return !element_empty;
}

// The value of the line "key value" at the start of text; text moves past the line.
std::optional<std::string_view> take_line(std::string_view& text, std::string_view key) {
  const auto end = text.find('\n');
  // A line without its newline may still be half written, so it does not count.
  if (end == std::string_view::npos) return std::nullopt;
  const auto line = text.substr(0, end);
  text.remove_prefix(end + 1);
  // The length test comes first: it rules out an empty value and keeps line[key.size()] in range.
  if (line.size() <= key.size() + 1 || line.substr(0, key.size()) != key || line[key.size()] != ' ') {
    return std::nullopt;
  }
  return line.substr(key.size() + 1);
}

}  // namespace

std::string format_note(const Note& note) {
  // A guid without a name, or the reverse, is written as no bus, since parse_note refuses a
  // half-filled pair.
  const bool on_bus = !note.bus_guid.empty() && !note.bus_name.empty();
  return "bus " + (on_bus ? note.bus_guid : std::string(kNone)) + "\nname " +
         (on_bus ? note.bus_name : std::string(kNone)) + "\n";
}

std::optional<Note> parse_note(std::string_view text) {
  const auto guid = take_line(text, "bus");
  const auto name = guid ? take_line(text, "name") : std::nullopt;
  if (!name || !text.empty()) return std::nullopt;
  if (*guid == kNone && *name == kNone) return Note{};
  if (!is_guid(*guid) || !is_unique_name(*name)) return std::nullopt;
  return Note{std::string(*guid), std::string(*name)};
}

}  // namespace norvelta::instance
