// The program's entry point.
#include <iostream>

#include "core/asset_table.hh"
#include "gtk/shell.hh"

namespace norvelta {

[[noreturn]] void run_desktop_shell(const shell::StartOptions& options) {
  auto context = shell::spawn_context_thread(assets::embedded_asset_table());
  if (!context) {
    std::cerr << context.error().message << "\n";
    shell::exit_process(101);
  }
  auto loop = shell::create_event_loop();
  auto app = loop ? shell::App::build(context.value(), options) : Result<std::unique_ptr<shell::App>>(loop.error());
  if (!app) {
    std::cerr << "Fehler beim Starten von Quandor: " << app.error().message << "\n";
    shell::exit_process(101);
  }
  const int status = app.value()->run_event_loop();
  app.value().reset();
  shell::exit_process(status);
}

}  // namespace norvelta

int main(int argc, char** argv) { norvelta::run_desktop_shell(norvelta::shell::parse_start_options(argc, argv)); }
