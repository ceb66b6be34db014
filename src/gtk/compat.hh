// Every WebKitGTK/GTK version branch of the shell lives here.
#pragma once

#include <webkit2/webkit2.h>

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

}  // namespace norvelta::gtk::compat
