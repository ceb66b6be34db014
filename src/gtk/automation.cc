// Accepting a WebDriver session (WebKitWebDriver) for the road tests. Compiled
// only into builds configured with NORVELTA_AUTOMATION, and active only with
// "--automation": it lets WebKit's remote inspector, which the driver opens,
// take over the main view.
#include "gtk/app_state.hh"

namespace norvelta::shell {
namespace {

WebKitWebView* on_create_web_view(WebKitAutomationSession*, AppState* app) { return app->main_view; }

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, AppState* app) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  const std::string name(app->context.package.name);
  webkit_application_info_set_name(info, name.c_str());
  webkit_application_info_set_version(info, static_cast<guint64>(app->context.package.major),
                                      static_cast<guint64>(app->context.package.minor),
                                      static_cast<guint64>(app->context.package.patch));
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", gtk::callback(on_create_web_view), app);
}

// The driver ends its session by closing the view it drives: the program ends with it.
void on_driven_view_close(WebKitWebView*, AppState* app) { app->quit(); }

}  // namespace

void allow_automation(AppState& app) {
  webkit_web_context_set_automation_allowed(app.web_context.get(), TRUE);
  g_signal_connect(app.web_context.get(), "automation-started", gtk::callback(on_automation_started), &app);
}

void connect_driven_view(AppState& app, WebKitWebView* view) {
  g_signal_connect(view, "close", gtk::callback(on_driven_view_close), &app);
}

}  // namespace norvelta::shell
