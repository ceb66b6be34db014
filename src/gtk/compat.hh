// Every WebKitGTK/GTK version branch of the shell lives here.
#pragma once

#include <webkit2/webkit2.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include "gtk/gobject_ptr.hh"

namespace norvelta::gtk::compat {

// The 4.x API takes a file URI as download destination; the 6.0 API a path.
inline void set_download_destination(WebKitDownload* download, const char* path) {
#if defined(NORVELTA_WEBKIT_API_6)
  webkit_download_set_destination(download, path);
#else
  GCharPtr uri(g_filename_to_uri(path, nullptr, nullptr));
  webkit_download_set_destination(download, uri.get());
#endif
}

// Persistent website data below the given folders. The 4.x API configures it on the
// data manager (deprecated in favour of the 6.0 network session).
inline WebKitWebsiteDataManager* new_data_manager(const char* data_dir, const char* cache_dir) {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  return webkit_website_data_manager_new("base-data-directory", data_dir, "base-cache-directory", cache_dir, nullptr);
  G_GNUC_END_IGNORE_DEPRECATIONS
}

// The launcher's startup notification id that GDK took from the environment at start; GTK 3 keeps
// it on X11 displays only.
inline const char* startup_notification_id(GdkDisplay* display) {
#ifdef GDK_WINDOWING_X11
  if (display && GDK_IS_X11_DISPLAY(display)) return gdk_x11_display_get_startup_notification_id(display);
#endif
  return nullptr;
}

// Turns off one of WebKit's features by its identifier; WebKit before 2.42 names none, and an
// identifier a version does not know is left alone.
inline void disable_webkit_feature(WebKitSettings* settings, const char* identifier) {
#if WEBKIT_CHECK_VERSION(2, 42, 0)
  WebKitFeatureList* features = webkit_settings_get_all_features();
  for (gsize i = 0; i < webkit_feature_list_get_length(features); ++i) {
    WebKitFeature* feature = webkit_feature_list_get(features, i);
    if (g_strcmp0(webkit_feature_get_identifier(feature), identifier) == 0) {
      webkit_settings_set_feature_enabled(settings, feature, FALSE);
    }
  }
  webkit_feature_list_unref(features);
#else
  (void)settings;
  (void)identifier;
#endif
}

// The colour the display fills a window with before and between the program's drawings. GTK 3
// leaves it unset and deprecates setting it (GTK 4 has no such colour); nothing else reaches it.
inline void set_display_background(GdkWindow* window, const GdkRGBA& colour) {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gdk_window_set_background_rgba(window, &colour);
  G_GNUC_END_IGNORE_DEPRECATIONS
}

}  // namespace norvelta::gtk::compat
