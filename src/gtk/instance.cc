#include "gtk/instance.hh"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <optional>
#include <utility>

#include "core/instance_note.hh"
#include "gtk/compat.hh"
#include "gtk/gobject_ptr.hh"

namespace norvelta::shell {
namespace {

constexpr char kObjectPath[] = "/de/torvanek/quandor/Instance";
constexpr char kInterface[] = "de.torvanek.quandor.Instance";
constexpr char kIntrospection[] =
    "<node><interface name='de.torvanek.quandor.Instance'>"
    "<method name='Present'><arg type='s' name='startup_id' direction='in'/></method>"
    "</interface></node>";
// A program that has the lock but has not written its note yet is given this long.
constexpr gint64 kNoteWait = 3 * G_USEC_PER_SEC;
constexpr int kCallTimeoutMs = 5000;

constexpr char kRefusedTitle[] = "Norvelta läuft bereits mit diesem Datenordner.";
constexpr char kRefusedDetail[] =
    "Bitte arbeiten Sie im geöffneten Norvelta-Fenster weiter. Ist keines zu sehen, läuft Norvelta in "
    "einer anderen Sitzung: Beenden Sie es dort und starten Sie Norvelta danach erneut.";

// The session bus, or nothing where there is none.
GDBusConnection* session_bus() {
  GError* raw = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &raw);
  if (raw) g_error_free(raw);
  return bus;
}

std::string read_note(int fd) {
  char buffer[512];
  const ssize_t n = pread(fd, buffer, sizeof buffer, 0);
  return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

void write_note(int fd, const instance::Note& note) {
  const std::string text = instance::format_note(note);
  // One write: a second start reads the note whole or not at all.
  if (ftruncate(fd, 0) != 0 || pwrite(fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) {
    std::cerr << "Norvelta: der Hinweis in der Sperrdatei ließ sich nicht schreiben: " << std::strerror(errno) << "\n";
  }
}

// An open descriptor of the lock file, closed with its owner unless handed on.
struct LockFile {
  explicit LockFile(int descriptor) : fd(descriptor) {}
  LockFile(const LockFile&) = delete;
  LockFile& operator=(const LockFile&) = delete;
  ~LockFile() {
    if (fd >= 0) close(fd);
  }
  int release() { return std::exchange(fd, -1); }
  int fd;
};

// Asks the running program to show its window; false where it cannot be reached from here.
bool ask_to_present(const instance::Note& note) {
  if (note.bus_name.empty()) return false;
  gtk::GObjectPtr<GDBusConnection> bus(session_bus());
  if (!bus || note.bus_guid != g_dbus_connection_get_guid(bus.get())) return false;
  const char* startup_id = gtk::compat::startup_notification_id(gdk_display_get_default());
  GError* raw = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(bus.get(), note.bus_name.c_str(), kObjectPath, kInterface, "Present",
                                                g_variant_new("(s)", startup_id ? startup_id : ""), nullptr,
                                                G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallTimeoutMs, nullptr, &raw);
  if (raw) g_error_free(raw);
  if (!reply) return false;
  g_variant_unref(reply);
  return true;
}

void tell_the_user(const std::string& folder) {
  std::cerr << kRefusedTitle << " " << kRefusedDetail << " (" << folder << ")\n";
  GtkWidget* dialog =
      gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_NONE, "%s", kRefusedTitle);
  gtk_dialog_add_button(GTK_DIALOG(dialog), "_Schließen", GTK_RESPONSE_CLOSE);
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s\n\nDatenordner: %s", kRefusedDetail,
                                           folder.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), "Norvelta");
  gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
  gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
}

}  // namespace

std::string data_folder(const AppContext& context) {
  const std::string id(context.config.identifier);
  gtk::GCharPtr dir(g_build_filename(g_get_user_data_dir(), id.c_str(), nullptr));
  return dir.get();
}

InstanceGuard::InstanceGuard(int locked_fd) : fd_(locked_fd) {
  // Where there is a session bus, a second start finds this program by the note.
  instance::Note note;
  bus_.reset(session_bus());
  if (bus_) {
    GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    static const GDBusInterfaceVTable vtable{&InstanceGuard::handle_call, nullptr, nullptr, {}};
    GError* raw = nullptr;
    registration_ =
        g_dbus_connection_register_object(bus_.get(), kObjectPath, info->interfaces[0], &vtable, this, nullptr, &raw);
    g_dbus_node_info_unref(info);
    if (registration_) {
      note = {g_dbus_connection_get_guid(bus_.get()), g_dbus_connection_get_unique_name(bus_.get())};
    } else {
      // A second start then says that Norvelta runs instead of bringing this window forward.
      gtk::GErrorPtr error(raw);
      std::cerr << "Norvelta: auf dem Sitzungsbus nicht erreichbar: " << (error ? error->message : "") << "\n";
    }
  }
  write_note(fd_, note);
}

InstanceGuard::~InstanceGuard() {
  if (registration_) g_dbus_connection_unregister_object(bus_.get(), registration_);
  close(fd_);  // lets go of the lock
}

void InstanceGuard::present_on_request(std::function<GtkWindow*()> window) { window_ = std::move(window); }

void InstanceGuard::handle_call(GDBusConnection*, const char*, const char*, const char*, const char* method,
                                GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
  auto* guard = static_cast<InstanceGuard*>(self);
  if (g_strcmp0(method, "Present") != 0) {
    g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.UnknownMethod", method);
    return;
  }
  const char* startup_id = nullptr;
  g_variant_get(parameters, "(&s)", &startup_id);
  if (GtkWindow* window = guard->window_ ? guard->window_() : nullptr) {
    // The launcher's startup id of the second start lets the window manager hand over the focus.
    if (*startup_id) gtk_window_set_startup_id(window, startup_id);
    gtk_window_present(window);
  }
  g_dbus_method_invocation_return_value(invocation, nullptr);
}

Result<InstanceClaim> claim_data_folder(const AppContext& context) {
  const std::string folder = data_folder(context);
  gtk::GCharPtr path(g_build_filename(folder.c_str(), kLockFileName, nullptr));
  if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) {
    return Error{"der Datenordner " + folder + " kann nicht angelegt werden: " + g_strerror(errno)};
  }
  // Close-on-exec: WebKit's helper processes must not keep the lock after the program ended.
  LockFile lock(open(path.get(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (lock.fd < 0) {
    return Error{std::string("die Sperrdatei ") + path.get() + " lässt sich nicht öffnen: " + g_strerror(errno)};
  }
  const gint64 deadline = g_get_monotonic_time() + kNoteWait;
  std::optional<instance::Note> note;
  while (true) {
    if (flock(lock.fd, LOCK_EX | LOCK_NB) == 0) {
      // A note left by a program that crashed names nobody: gone before anyone reads it.
      if (ftruncate(lock.fd, 0) != 0) std::cerr << "Norvelta: die Sperrdatei lässt sich nicht leeren.\n";
      return InstanceClaim{InstanceGuard::Outcome::first, std::make_unique<InstanceGuard>(lock.release())};
    }
    if (errno != EWOULDBLOCK) {
      return Error{std::string("die Sperrdatei ") + path.get() + " lässt sich nicht sperren: " + g_strerror(errno)};
    }
    note = instance::parse_note(read_note(lock.fd));
    if (note || g_get_monotonic_time() > deadline) break;
    g_usleep(50 * 1000);
  }
  if (note && ask_to_present(*note)) return InstanceClaim{InstanceGuard::Outcome::handed_over, nullptr};
  tell_the_user(folder);
  return InstanceClaim{InstanceGuard::Outcome::refused, nullptr};
}

}  // namespace norvelta::shell
