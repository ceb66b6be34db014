// One program per data folder. Two programs on the same IndexedDB files abort each other's
// writes, so a start first takes a lock on a file in the data folder and holds it for the life
// of the process; the system lets go of it when the process ends, however it ends. A second
// start asks the running program over the session bus to bring its window to the front, or,
// where it cannot reach it (no session bus, another user's session), says so in a dialog.
// Neither opens the data.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/config.hh"
#include "core/result.hh"
#include "gtk/gobject_ptr.hh"

namespace norvelta::shell {

// The folder of the persistent website data (accounts and databases).
std::string data_folder(const AppContext& context);

inline constexpr char kLockFileName[] = "norvelta.lock";

class InstanceGuard {
 public:
  enum class Outcome {
    first,        // this program holds the data folder
    handed_over,  // the running program shows its window; this one ends with 0
    refused,      // the user was told; this one ends with 101
  };
  // Takes over a descriptor of the locked file.
  explicit InstanceGuard(int locked_fd);
  ~InstanceGuard();
  InstanceGuard(const InstanceGuard&) = delete;
  InstanceGuard& operator=(const InstanceGuard&) = delete;

  // A second start's request brings this window to the front; none while it gives nullptr.
  void present_on_request(std::function<GtkWindow*()> window);

 private:
  static void handle_call(GDBusConnection*, const char*, const char*, const char*, const char*, GVariant*,
                          GDBusMethodInvocation*, gpointer);

  int fd_;
  gtk::GObjectPtr<GDBusConnection> bus_;
  guint registration_ = 0;
  std::function<GtkWindow*()> window_;
};

struct InstanceClaim {
  InstanceGuard::Outcome outcome;
  std::unique_ptr<InstanceGuard> guard;  // only for Outcome::first
};

// Needs the event loop: a refused start shows its dialog and returns once it is closed. An error
// means the data folder could not be locked at all.
Result<InstanceClaim> claim_data_folder(const AppContext& context);

}  // namespace norvelta::shell
