// The window chrome around the web view: the menu bar and GTK's own dialogs follow the theme the
// page shows, and a notice over the web view tells where a saved file went.
#include <optional>

#include "core/chrome_theme.hh"
#include "gtk/app_state.hh"
#include "gtk/instance.hh"

namespace norvelta::shell {
namespace {

// ---- follow_page_theme ----

constexpr char kThemeFileName[] = "norvelta.theme";

std::string theme_file(const AppState& app) {
  gtk::GCharPtr path(g_build_filename(data_folder(app.context).c_str(), kThemeFileName, nullptr));
  return path.get();
}

std::optional<chrome::Rgb> read_remembered_ground(AppState& app) {
  gchar* text = nullptr;
  if (!g_file_get_contents(theme_file(app).c_str(), &text, nullptr, nullptr)) return std::nullopt;
  gtk::GCharPtr owned(text);
  const auto ground = chrome::read_remembered(text);
  if (ground) app.remembered_ground = chrome::to_hex(*ground);
  return ground;
}

// Written when the page shows another theme than the one remembered; a failure only costs the
// next start its first frames in the remembered theme.
void remember_ground(AppState& app, const chrome::Rgb& ground) {
  const auto hex = chrome::to_hex(ground);
  if (hex == app.remembered_ground) return;
  const std::string folder = data_folder(app.context);
  const auto text = chrome::remembered_text(ground);
  if (g_mkdir_with_parents(folder.c_str(), 0700) == 0 &&
      g_file_set_contents(theme_file(app).c_str(), text.c_str(), static_cast<gssize>(text.size()), nullptr)) {
    app.remembered_ground = hex;
  }
}

// The menu bar lies on the window's ground; both take the page's colour here, and so does the web
// view's own ground, which shows until the page paints. The provider is screen-wide, so the windows
// the pages open follow too.
void apply_chrome_colours(AppState& app, const chrome::ChromeColours& colours) {
  g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", colours.dark, nullptr);
  const auto ground = chrome::to_hex(colours.background);
  const auto text = chrome::to_hex(colours.text);
  const std::string css = "window.norvelta-main, menubar { background-color: " + ground +
                          "; background-image: none; }\n"
                          "menubar > menuitem, menubar > menuitem:hover, menubar > menuitem > label { color: " +
                          text + "; }\n";
  gtk_css_provider_load_from_data(app.chrome_css.get(), css.c_str(), -1, nullptr);
  const GdkRGBA view_ground{colours.background.r, colours.background.g, colours.background.b, 1};
  if (app.main_view) webkit_web_view_set_background_color(app.main_view, &view_ground);
  // Between mapping and GTK's first drawing of the window (a tenth of a second on a busy machine)
  // the display shows the window's own background, black unless set.
  if (GtkWindow* window = app.main_window.get()) {
    if (GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window)))
      gtk::compat::set_display_background(gdk, view_ground);
  }
}

// The page names its theme through its theme colour (the "theme-color" meta element), as it
// does for any browser that tints its chrome. A page without one (a full load before its head
// arrived) leaves the chrome as it is.
void on_theme_colour(WebKitWebView* view, GParamSpec*, AppState* app) {
  GdkRGBA rgba{};
  if (!webkit_web_view_get_theme_color(view, &rgba) || rgba.alpha <= 0) return;
  const chrome::Rgb colour{rgba.red, rgba.green, rgba.blue};
  apply_chrome_colours(*app, chrome::chrome_colours(colour));
  remember_ground(*app, colour);
}

// ---- show_notice ----

void stop_notice_timer(GtkWidget* bar) {
  if (auto timer = GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(bar), "norvelta-notice-timer"))) g_source_remove(timer);
  g_object_set_data(G_OBJECT(bar), "norvelta-notice-timer", nullptr);
}

GtkWidget* notice_bar(GtkOverlay* overlay) {
  if (auto* bar = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(overlay), "norvelta-notice"))) return bar;
  GtkWidget* bar = gtk_info_bar_new();
  gtk_widget_set_name(bar, "norvelta-notice");
  gtk_widget_set_halign(bar, GTK_ALIGN_CENTER);
  gtk_widget_set_valign(bar, GTK_ALIGN_END);
  gtk_widget_set_margin_bottom(bar, 16);
  gtk_info_bar_set_show_close_button(GTK_INFO_BAR(bar), TRUE);
  GtkWidget* label = gtk_label_new(nullptr);
  gtk_label_set_xalign(GTK_LABEL(label), 0);
  gtk_label_set_selectable(GTK_LABEL(label), TRUE);
  gtk_widget_set_name(label, "norvelta-notice-text");
  gtk_container_add(GTK_CONTAINER(gtk_info_bar_get_content_area(GTK_INFO_BAR(bar))), label);
  g_object_set_data(G_OBJECT(bar), "norvelta-notice-text", label);
  g_signal_connect(bar, "response", gtk::callback(+[](GtkInfoBar* b, int, gpointer) {
                     stop_notice_timer(GTK_WIDGET(b));
                     gtk_widget_hide(GTK_WIDGET(b));
                   }),
                   nullptr);
  gtk_overlay_add_overlay(overlay, bar);
  g_object_set_data(G_OBJECT(overlay), "norvelta-notice", bar);
  return bar;
}

}  // namespace

void follow_page_theme(AppState& app, GtkWindow* window, WebKitWebView* view) {
  app.chrome_css.reset(gtk_css_provider_new());
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(app.chrome_css.get()),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
  // Until the page runs, its theme is unknown: the window shows the one the page showed last,
  // dark (the page's default) before any. WebKit draws nothing before its first frame, so the
  // window's own ground shows through.
  gtk_style_context_add_class(gtk_widget_get_style_context(GTK_WIDGET(window)), "norvelta-main");
  gtk_widget_realize(GTK_WIDGET(window));
  apply_chrome_colours(app, chrome::chrome_colours(read_remembered_ground(app)));
  g_signal_connect(view, "notify::theme-color", gtk::callback(on_theme_colour), &app);
  on_theme_colour(view, nullptr, &app);
}

void stop_following_page_theme(AppState& app) {
  if (!app.chrome_css) return;
  gtk_style_context_remove_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(app.chrome_css.get()));
  app.chrome_css.reset();
}

GtkWidget* add_notice_area(GtkWindow* window, GtkWidget* content) {
  GtkWidget* overlay = gtk_overlay_new();
  gtk_container_add(GTK_CONTAINER(overlay), content);
  g_object_set_data(G_OBJECT(window), "norvelta-overlay", overlay);
  return overlay;
}

void show_notice(GtkWindow* window, const std::string& text, unsigned seconds) {
  auto* overlay = window ? static_cast<GtkOverlay*>(g_object_get_data(G_OBJECT(window), "norvelta-overlay")) : nullptr;
  if (!overlay) return;
  GtkWidget* bar = notice_bar(overlay);
  gtk_label_set_text(GTK_LABEL(g_object_get_data(G_OBJECT(bar), "norvelta-notice-text")), text.c_str());
  gtk_info_bar_set_message_type(GTK_INFO_BAR(bar), GTK_MESSAGE_INFO);
  gtk_widget_show_all(bar);
  // A second notice restarts the time; the timer holds the bar so a closed window is no harm.
  stop_notice_timer(bar);
  const guint timer = g_timeout_add_seconds_full(
      G_PRIORITY_DEFAULT, seconds,
      +[](gpointer b) -> gboolean {
        g_object_set_data(G_OBJECT(b), "norvelta-notice-timer", nullptr);
        gtk_widget_hide(GTK_WIDGET(b));
        return G_SOURCE_REMOVE;
      },
      g_object_ref(bar), g_object_unref);
  g_object_set_data(G_OBJECT(bar), "norvelta-notice-timer", GUINT_TO_POINTER(timer));
}

}  // namespace norvelta::shell
