// The program's entry point.
#include <iostream>

#include "core/asset_table.hh"
#include "gtk/instance.hh"
#include "gtk/shell.hh"

namespace norvelta {

// Starts the shell in stages: context, event loop, data folder claim, app. From the event loop on,
// a failure skips the later stages and travels as a Result to one check, which prints it and exits
// with 101.
[[noreturn]] void run_desktop_shell(const shell::StartOptions& options) {
  auto context = shell::spawn_context_thread(assets::embedded_asset_table());
  if (!context) {
    std::cerr << context.error().message << "\n";
    shell::exit_process(101);
  }
  auto loop = shell::create_event_loop();
  auto claim = loop ? shell::claim_data_folder(context.value()) : Result<shell::InstanceClaim>(loop.error());
  // Any outcome but first ends this process without a message.
  if (claim && claim.value().outcome != shell::InstanceGuard::Outcome::first) {
    shell::exit_process(claim.value().outcome == shell::InstanceGuard::Outcome::handed_over ? 0 : 101);
  }
  auto app = claim ? shell::App::build(context.value(), options) : Result<std::unique_ptr<shell::App>>(claim.error());
  if (!app) {
    std::cerr << "Fehler beim Starten von Quandor: " << app.error().message << "\n";
    shell::exit_process(101);
  }
  auto& guard = *claim.value().guard;
  guard.present_on_request([&main = *app.value()] { return main.main_window(); });
  const int status = app.value()->run_event_loop();
  // The callback refers to the App, so it is cleared before reset destroys that object.
  guard.present_on_request(nullptr);
  app.value().reset();
  shell::exit_process(status);
}

}  // namespace norvelta

int main(int argc, char** argv) { norvelta::run_desktop_shell(norvelta::shell::parse_start_options(argc, argv)); }
