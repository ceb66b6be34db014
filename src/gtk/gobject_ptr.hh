// Owning wrappers for GLib objects and strings (the C++ form of g_autoptr).
#pragma once

#include <glib-object.h>
#include <gtk/gtk.h>

#include <memory>
#include <utility>

namespace norvelta::gtk {

struct GObjectUnref {
  void operator()(gpointer p) const { g_object_unref(p); }
};
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct GFree {
  void operator()(gpointer p) const { g_free(p); }
};
using GCharPtr = std::unique_ptr<gchar, GFree>;

struct GErrorFree {
  void operator()(GError* e) const { g_error_free(e); }
};
using GErrorPtr = std::unique_ptr<GError, GErrorFree>;

// A top-level window owned by us: destroyed with its owner unless GTK destroyed it first.
class Toplevel {
 public:
  Toplevel() = default;
  explicit Toplevel(GtkWidget* window) { adopt(window); }
  Toplevel(const Toplevel&) = delete;
  Toplevel& operator=(const Toplevel&) = delete;
  ~Toplevel() { reset(); }
  void reset() {
    if (GtkWidget* w = std::exchange(window_, nullptr)) {
      g_object_remove_weak_pointer(G_OBJECT(w), reinterpret_cast<gpointer*>(&window_));
      gtk_widget_destroy(w);
    }
  }
  void adopt(GtkWidget* window) {
    reset();
    window_ = window;
    g_object_add_weak_pointer(G_OBJECT(window_), reinterpret_cast<gpointer*>(&window_));
  }
  GtkWindow* get() const { return window_ ? GTK_WINDOW(window_) : nullptr; }

 private:
  GtkWidget* window_ = nullptr;
};

// Signal handlers keep their real signature; the cast goes through the generic
// function pointer type so that no incompatible-cast warning is needed.
template <class F>
GCallback callback(F* f) {
  return reinterpret_cast<GCallback>(reinterpret_cast<void (*)()>(f));
}

}  // namespace norvelta::gtk
