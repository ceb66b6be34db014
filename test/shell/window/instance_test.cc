// Two starts on one data folder, in a real window under Xvfb. This process is the first program,
// built as main builds it; the second start is the real program around the fixture export.
#include "gtk/instance.hh"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/instance_note.hh"
#include "harness.hh"

// After the test framework: Xlib's macros (None, Bool) would break its headers.
// clang-format off
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
// clang-format on

namespace norvelta::testing {
namespace {

struct Started {
  GPid pid = 0;
  int err = -1;  // its standard error
};

// The real program, in a process group of its own.
Started start_program() {
  const char* argv[] = {NORVELTA_FIXTURE_SHELL, nullptr};
  Started s;
  const bool ok = g_spawn_async_with_pipes(
      nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_DO_NOT_REAP_CHILD, [](gpointer) { setpgid(0, 0); }, nullptr,
      &s.pid, nullptr, nullptr, &s.err, nullptr);
  EXPECT_TRUE(ok);
  return s;
}

// The exit status once the program ended within the limit; -1 while it runs.
int exit_status(GPid pid, int timeout_ms) {
  int status = -1;
  spin_until([&] { return waitpid(pid, &status, WNOHANG) == pid; }, timeout_ms);
  return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string read_all(int fd) {
  std::string text;
  char buffer[1024];
  ssize_t n = 0;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
  return text;
}

std::string lock_file(const AppContext& context) {
  gchar* p = g_build_filename(shell::data_folder(context).c_str(), shell::kLockFileName, nullptr);
  std::string path(p);
  g_free(p);
  return path;
}

// The program whose note names a bus, or no bus, has claimed the folder.
bool wait_for_note(const AppContext& context, bool on_bus) {
  return spin_until([&] {
    const auto note = instance::parse_note(read_text(lock_file(context)));
    return note && note->bus_name.empty() != on_bus;
  });
}

// The processes that have the file open.
std::vector<long> holders_of(const std::string& path) {
  std::vector<long> pids;
  GDir* proc = g_dir_open("/proc", 0, nullptr);
  while (const char* pid = proc ? g_dir_read_name(proc) : nullptr) {
    if (!g_ascii_isdigit(pid[0])) continue;
    const std::string fds = std::string("/proc/") + pid + "/fd";
    GDir* dir = g_dir_open(fds.c_str(), 0, nullptr);
    while (const char* fd = dir ? g_dir_read_name(dir) : nullptr) {
      gchar* target = g_file_read_link((fds + "/" + fd).c_str(), nullptr);
      const bool same = target && path == target;
      g_free(target);
      if (same) {
        pids.push_back(std::strtol(pid, nullptr, 10));
        break;
      }
    }
    if (dir) g_dir_close(dir);
  }
  if (proc) g_dir_close(proc);
  return pids;
}

// The program has started WebKit's helpers.
bool wait_loaded_elsewhere(GPid pid) {
  return spin_until([pid] {
    GDir* proc = g_dir_open("/proc", 0, nullptr);
    int helpers = 0;
    while (const char* entry = proc ? g_dir_read_name(proc) : nullptr) {
      gchar* stat = nullptr;
      if (!g_ascii_isdigit(entry[0]) ||
          !g_file_get_contents((std::string("/proc/") + entry + "/stat").c_str(), &stat, nullptr, nullptr)) {
        continue;
      }
      const char* close = std::strrchr(stat, ')');
      char state = 0;
      long ppid = 0;
      if (close && std::sscanf(close + 1, " %c %ld", &state, &ppid) == 2 && ppid == pid &&
          std::strstr(stat, "(WebKit")) {
        ++helpers;
      }
      g_free(stat);
    }
    if (proc) g_dir_close(proc);
    return helpers >= 2;
  });
}

// Closes the top-level windows another process shows, as the window manager's close button does.
int close_windows_of(GPid pid) {
  Display* x = gdk_x11_get_default_xdisplay();
  const Atom wm_pid = XInternAtom(x, "_NET_WM_PID", False);
  const Atom protocols = XInternAtom(x, "WM_PROTOCOLS", False);
  const Atom delete_window = XInternAtom(x, "WM_DELETE_WINDOW", False);
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  int closed = 0;
  XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count);
  for (unsigned int i = 0; i < count; ++i) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, rest = 0;
    unsigned char* value = nullptr;
    XWindowAttributes attributes{};
    if (XGetWindowProperty(x, children[i], wm_pid, 0, 1, False, XA_CARDINAL, &type, &format, &items, &rest, &value) ==
            Success &&
        value && items == 1 && *reinterpret_cast<unsigned long*>(value) == static_cast<unsigned long>(pid) &&
        XGetWindowAttributes(x, children[i], &attributes) && attributes.map_state == IsViewable) {
      XEvent event{};
      event.xclient.type = ClientMessage;
      event.xclient.window = children[i];
      event.xclient.message_type = protocols;
      event.xclient.format = 32;
      event.xclient.data.l[0] = static_cast<long>(delete_window);
      event.xclient.data.l[1] = CurrentTime;
      XSendEvent(x, children[i], False, NoEventMask, &event);
      ++closed;
    }
    if (value) XFree(value);
  }
  if (children) XFree(children);
  XFlush(x);
  return closed;
}

// The first program, as main builds it: the data folder's lock, then the window.
class FirstProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(shell::create_event_loop().ok());
    auto context = shell::spawn_context_thread(assets::embedded_asset_table());
    ASSERT_TRUE(context.ok());
    context_ = context.value();
    auto claim = shell::claim_data_folder(context_);
    ASSERT_TRUE(claim.ok()) << claim.error().message;
    ASSERT_EQ(claim.value().outcome, shell::InstanceGuard::Outcome::first);
    guard_ = std::move(claim.value().guard);
    auto app = shell::App::build(context_);
    ASSERT_TRUE(app.ok()) << app.error().message;
    app_ = std::move(app).value();
    guard_->present_on_request([this] { return app_->main_window(); });
    ASSERT_TRUE(wait_loaded(app_->main_view()));
  }
  void TearDown() override {
    app_.reset();
    guard_.reset();
  }
  std::string js(const std::string& body) { return run_js(app_->main_view(), body); }

  AppContext context_{};
  std::unique_ptr<shell::InstanceGuard> guard_;
  std::unique_ptr<shell::App> app_;
};

constexpr char kStore[] = R"(
  const db = await new Promise((ok, fail) => {
    const req = indexedDB.open('norvelta-k42', 1);
    req.onupgradeneeded = () => req.result.createObjectStore('movements', {keyPath: 'id', autoIncrement: true});
    req.onsuccess = () => ok(req.result);
    req.onerror = () => fail(req.error);
  });
  const stored = await new Promise((ok, fail) => {
    const tx = db.transaction('movements', 'readwrite');
    tx.objectStore('movements').add({menge: 5});
    tx.oncomplete = () => ok('stored');
    tx.onerror = () => fail(tx.error);
    tx.onabort = () => fail(tx.error || new Error('aborted'));
  });
  const count = await new Promise(ok => {
    const req = db.transaction('movements').objectStore('movements').count();
    req.onsuccess = () => ok(req.result);
  });
  db.close();
  return stored + ' ' + count;
)";

using Instance = FirstProgram;

// Without a session bus the running program cannot be reached: the second start says so and ends
// with 101 once the dialog is closed; the first goes on writing its data.
TEST_F(Instance, SecondStartWithoutABusTellsTheUserAndLeavesTheFirstItsData) {
  ASSERT_TRUE(wait_for_note(context_, false)) << "the first program reached a session bus: run without one";
  ASSERT_EQ(js(kStore), "\"stored 1\"");

  const auto second = start_program();
  ASSERT_TRUE(spin_until([&] { return close_windows_of(second.pid) > 0; }, 20000)) << "no dialog of the second";
  EXPECT_EQ(exit_status(second.pid, 10000), 101);
  const auto message = read_all(second.err);
  close(second.err);
  EXPECT_TRUE(message.starts_with("Norvelta läuft bereits mit diesem Datenordner. ")) << message;

  EXPECT_EQ(js(kStore), "\"stored 2\"");
  EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(app_->main_window())));
}

// With a session bus the second start brings the first program's window to the front and ends
// with 0; the first keeps running.
TEST_F(Instance, SecondStartOnTheSameBusBringsTheFirstWindowToTheFront) {
  ASSERT_NE(g_getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr) << "run with a session bus";
  ASSERT_TRUE(wait_for_note(context_, true));
  ASSERT_EQ(js(kStore), "\"stored 1\"");
  // Another window has the focus.
  gtk::Toplevel other(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(other.get(), "Anderes Programm");
  gtk_widget_show(GTK_WIDGET(other.get()));
  gtk_window_present(other.get());
  ASSERT_TRUE(
      spin_until([&] { return gtk_window_is_active(other.get()) && !gtk_window_is_active(app_->main_window()); }));

  const auto second = start_program();
  EXPECT_EQ(exit_status(second.pid, 20000), 0);
  close(second.err);
  EXPECT_TRUE(spin_until([&] { return gtk_window_is_active(app_->main_window()); }));
  EXPECT_EQ(js(kStore), "\"stored 2\"");
}

// A program killed with SIGKILL holds nothing: the next start opens normally and finds the data.
TEST(InstanceAfterKill, NextStartOpensNormally) {
  ASSERT_TRUE(shell::create_event_loop().ok());
  auto context = shell::spawn_context_thread(assets::embedded_asset_table());
  ASSERT_TRUE(context.ok());
  const auto first = start_program();
  close(first.err);
  ASSERT_TRUE(wait_for_note(context.value(), false)) << "the program reached a session bus: run without one";
  ASSERT_TRUE(wait_loaded_elsewhere(first.pid));
  // WebKit's helpers were started without the lock.
  EXPECT_EQ(holders_of(lock_file(context.value())), std::vector<long>{first.pid});
  // Only the program: WebKit's helpers may outlive it for a moment, as after a crash.
  kill(first.pid, SIGKILL);
  waitpid(first.pid, nullptr, 0);

  auto claim = shell::claim_data_folder(context.value());
  kill(-first.pid, SIGKILL);
  ASSERT_TRUE(claim.ok()) << claim.error().message;
  ASSERT_EQ(claim.value().outcome, shell::InstanceGuard::Outcome::first);
  auto app = shell::App::build(context.value());
  ASSERT_TRUE(app.ok()) << app.error().message;
  ASSERT_TRUE(wait_loaded(app.value()->main_view()));
  EXPECT_EQ(run_js(app.value()->main_view(), kStore), "\"stored 1\"");
}

}  // namespace
}  // namespace norvelta::testing
