/*
 * Checks the two-line text note that carries the GUID of a D-Bus bus and a unique name on it.
 * format_note and parse_note are first tested as a pair, then parse_note alone has to refuse texts
 * that are incomplete, out of order or malformed.
 */
#include "core/instance_note.hh"

#include <gtest/gtest.h>

namespace norvelta::instance {
namespace {

constexpr char kGuid[] = "1e48d5744f59102a52046cd36b243200";

TEST(InstanceNote, WrittenNotesReadBack) {
  const Note on_bus{kGuid, ":1.42"};
  const auto back = parse_note(format_note(on_bus));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->bus_guid, kGuid);
  EXPECT_EQ(back->bus_name, ":1.42");

  // A note without a bus is still a valid note: it reads back with an empty name, whereas an
  // unreadable text gives no note at all.
  EXPECT_EQ(format_note(Note{}), "bus -\nname -\n");
  const auto without = parse_note(format_note(Note{}));
  ASSERT_TRUE(without);
  EXPECT_TRUE(without->bus_name.empty());
  // Half a bus is no bus: nobody could be called.
  EXPECT_EQ(format_note(Note{kGuid, ""}), "bus -\nname -\n");
}

struct Unreadable {
  const char* why;
  std::string text;
};

class UnreadableNote : public ::testing::TestWithParam<Unreadable> {};

TEST_P(UnreadableNote, IsNone) { EXPECT_FALSE(parse_note(GetParam().text)) << GetParam().why; }

// The final line end proves that the note is complete. Without that rule a write cut off after
// ":1.4" would pass for a different, valid name than ":1.42". A unique name starts with a colon,
// which rules out well-known names.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadableNote,
    ::testing::Values(Unreadable{"empty: not written yet", ""},
                      Unreadable{"cut short", std::string("bus ") + kGuid + "\nname :1."},
                      Unreadable{"last line without its end", std::string("bus ") + kGuid + "\nname :1.42"},
                      Unreadable{"lines swapped", std::string("name :1.42\nbus ") + kGuid + "\n"},
                      Unreadable{"more after the note", std::string("bus ") + kGuid + "\nname :1.42\nx\n"},
                      Unreadable{"guid too short", "bus 1e48d5\nname :1.42\n"},
                      Unreadable{"guid not hex", "bus 1e48d5744f59102a52046cd36b24320z\nname :1.42\n"},
                      Unreadable{"a well-known name, not the program's own",
                                 std::string("bus ") + kGuid + "\nname org.freedesktop.DBus\n"},
                      Unreadable{"empty name element", std::string("bus ") + kGuid + "\nname :1..2\n"},
                      Unreadable{"name with a path", std::string("bus ") + kGuid + "\nname :1/2\n"},
                      Unreadable{"bus without name", std::string("bus ") + kGuid + "\nname -\n"}));

}  // namespace
}  // namespace norvelta::instance
