// The handler of the asset scheme: resolve on the main thread, decompress on
// a worker, answer on the main thread.
#include <libsoup/soup.h>

#include <memory>
#include <utility>

#include "gtk/app_state.hh"

namespace norvelta::shell {
namespace {

struct AssetJob {
  const assets::AssetTable* table;
  assets::ResolvedAsset resolved;
  std::function<void(assets::AssetAnswer&&)> done;
  assets::AssetAnswer answer;
};

void decompress_in_worker(GTask* task, gpointer, gpointer data, GCancellable*) {
  auto* job = static_cast<AssetJob*>(data);
  job->answer = assets::answer_asset_request(*job->table, job->resolved);
  g_task_return_boolean(task, TRUE);
}

void finish_on_main(GObject*, GAsyncResult* result, gpointer) {
  auto* job = static_cast<AssetJob*>(g_task_get_task_data(G_TASK(result)));
  job->done(std::move(job->answer));
}

const char* reason_phrase(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 404:
      return "Not Found";
    default:
      return "Internal Server Error";
  }
}

void respond(WebKitURISchemeRequest* request, assets::AssetAnswer&& answer) {
  auto body = std::make_unique<std::string>(std::move(answer.body));
  // The bytes own the string from here on and free it with their last reference.
  GBytes* bytes = g_bytes_new_with_free_func(
      body->data(), body->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, body.get());
  body.release();
  gtk::GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
  const auto length = static_cast<gint64>(g_bytes_get_size(bytes));
  g_bytes_unref(bytes);
  gtk::GObjectPtr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream.get(), length));
  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(answer.status),
                                        reason_phrase(answer.status));
  // fetch() reads the type from the headers, the loader from the response: set both.
  webkit_uri_scheme_response_set_content_type(response.get(), answer.content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_replace(headers, "Content-Type", answer.content_type.c_str());
  soup_message_headers_replace(headers, "Access-Control-Allow-Origin", std::string(assets::kOrigin).c_str());
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

// Every method is answered alike: HEAD must succeed for the router's prefetch.
void serve_asset(WebKitURISchemeRequest* request, gpointer data) {
  const auto* table = static_cast<const assets::AssetTable*>(data);
  g_object_ref(request);
  answer_asset_async(*table, webkit_uri_scheme_request_get_uri(request), [request](assets::AssetAnswer&& answer) {
    respond(request, std::move(answer));
    g_object_unref(request);
  });
}

}  // namespace

void answer_asset_async(const assets::AssetTable& table, const std::string& uri,
                        std::function<void(assets::AssetAnswer&&)> done) {
  auto job = std::make_unique<AssetJob>(AssetJob{&table, assets::resolve_asset_path(table, uri), std::move(done), {}});
  if (job->resolved.outcome != assets::Outcome::found) {
    job->done(assets::answer_asset_request(table, job->resolved));
    return;
  }
  gtk::GObjectPtr<GTask> task(g_task_new(nullptr, nullptr, finish_on_main, nullptr));
  // The task owns the job and deletes it when the request is finished.
  g_task_set_task_data(task.get(), job.release(), [](gpointer p) { delete static_cast<AssetJob*>(p); });
  g_task_run_in_thread(task.get(), decompress_in_worker);
}

void register_asset_scheme(AppState& app) {
  const std::string scheme(assets::asset_scheme);
  webkit_web_context_register_uri_scheme(app.web_context.get(), scheme.c_str(), serve_asset,
                                         const_cast<assets::AssetTable*>(app.context.assets), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(app.web_context.get());
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace norvelta::shell
