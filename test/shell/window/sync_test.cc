// The tests' export inside the shell: an upload of the cloud copy from the custom scheme reaches
// the tests' own sync service (test/sync-dienst.mjs), through the CORS preflight. The export
// sends to http://sync.localhost; the web view reaches the service as its HTTP proxy.
#include <gio/gio.h>

#include <string>

#include "harness.hh"

namespace norvelta::testing {
namespace {

constexpr int kSkip = 77;

// The service as a child process; it prints its port, and ends when its input closes.
class SyncDienst {
 public:
  SyncDienst() {
    GError* error = nullptr;
    process_ =
        g_subprocess_new(static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDIN_PIPE | G_SUBPROCESS_FLAGS_STDOUT_PIPE),
                         &error, "node", NORVELTA_SYNC_DIENST, nullptr);
    if (!process_) {
      message_ = error ? error->message : "node did not start";
      if (error) g_error_free(error);
      return;
    }
    GDataInputStream* lines = g_data_input_stream_new(g_subprocess_get_stdout_pipe(process_));
    gchar* line = g_data_input_stream_read_line(lines, nullptr, nullptr, nullptr);
    if (line) port_ = std::atoi(line);
    g_free(line);
    g_object_unref(lines);
    if (port_ <= 0) message_ = "the sync service printed no port";
  }
  ~SyncDienst() {
    if (!process_) return;
    g_output_stream_close(g_subprocess_get_stdin_pipe(process_), nullptr, nullptr);
    g_subprocess_wait(process_, nullptr, nullptr);
    g_object_unref(process_);
  }
  SyncDienst(const SyncDienst&) = delete;
  SyncDienst& operator=(const SyncDienst&) = delete;

  int port() const { return port_; }
  const std::string& message() const { return message_; }

 private:
  GSubprocess* process_ = nullptr;
  int port_ = 0;
  std::string message_;
};

using Sync = ShellFixture;

TEST_F(Sync, UploadFromTheCustomSchemeReachesTheService) {
  SyncDienst dienst;
  ASSERT_GT(dienst.port(), 0) << dienst.message();
  const std::string dienst_url = "http://127.0.0.1:" + std::to_string(dienst.port());
  WebKitWebsiteDataManager* daten = webkit_web_view_get_website_data_manager(view());
  WebKitNetworkProxySettings* proxy = webkit_network_proxy_settings_new(dienst_url.c_str(), nullptr);
  webkit_website_data_manager_set_network_proxy_settings(daten, WEBKIT_NETWORK_PROXY_MODE_CUSTOM, proxy);
  webkit_network_proxy_settings_free(proxy);

  ASSERT_TRUE(wait_for_login_hand_over(view()));

  // An account with a cloud token; the page load that follows binds its database.
  js(R"(
    localStorage.setItem('norvelta.konten', JSON.stringify([{ id: 'd35c0de12345', name: 'Erika',
      email: 'erika@beispiel.example', pwHash: '', salz: '', seit: '2026-01-02T10:00:00.000Z',
      rolle: 'nutzer', cloudToken: 'ef'.repeat(32) }]));
    localStorage.setItem('norvelta.aktiv', 'd35c0de12345');
  )");
  webkit_web_view_load_uri(view(), "norvelta://localhost/impressum");
  ASSERT_TRUE(spin_until([&] { return js("return location.pathname") == "\"/impressum\""; }, 20000));
  ASSERT_TRUE(wait_loaded(view()));
  // A section written beside the page makes the data set worth uploading; the page opens its
  // database first.
  const std::string schreiben = R"(
    const da = (await indexedDB.databases()).some((d) => d.name === 'norvelta-kd35c0de12345');
    if (!da) return 'not yet';
    const db = await new Promise((ok, fail) => {
      const r = indexedDB.open('norvelta-kd35c0de12345');
      r.onsuccess = () => ok(r.result);
      r.onerror = () => fail(r.error);
    });
    const tx = db.transaction('sections', 'readwrite');
    tx.objectStore('sections').put({ id: 1, name: 'Rohre', farbe: '#fbbf24', createdAt: new Date() });
    await new Promise((ok) => (tx.oncomplete = ok));
    db.close();
    return 'ok';
  )";
  ASSERT_TRUE(spin_until([&] { return js(schreiben) == "\"ok\""; }, 20000));

  // Ticks (as when the window shows again) until the upload has been taken.
  const std::string zaehler =
      "const r = await fetch('" + dienst_url +
      "/zaehler'); const z = await r.json();"
      " return JSON.stringify({ vorab: z.vorab, sichern: z.anfragen.filter(a => a.aktion === 'sichern')"
      ".map(a => a.origin + ' ' + a.email) });";
  std::string stand;
  const bool hochgeladen = spin_until(
      [&] {
        js("document.dispatchEvent(new Event('visibilitychange'))");
        spin_for(300);
        stand = js(zaehler);
        return stand.find("sichern\\\":[]") == std::string::npos && stand.find("norvelta://") != std::string::npos;
      },
      30000);
  std::printf("sync service: %s\n", stand.c_str());
  ASSERT_TRUE(hochgeladen) << stand;
  EXPECT_NE(stand.find("norvelta://localhost erika@beispiel.example"), std::string::npos) << stand;
  EXPECT_EQ(stand.find("\\\"vorab\\\":0"), std::string::npos) << "no CORS preflight: " << stand;
  EXPECT_NE(js("return localStorage.getItem('norvelta.logs')").find("Sicherung in die Cloud hochgeladen"),
            std::string::npos);
}

}  // namespace
}  // namespace norvelta::testing

int main(int argc, char** argv) {
  if (!norvelta::assets::embedded_asset_table().find("/dashboard.html")) {
    std::printf("the tests' export holds no start page: skipped\n");
    return norvelta::testing::kSkip;
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
