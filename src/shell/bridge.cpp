/*
 * Connects the web view's page to the program. Requests for the app's scheme are answered from the
 * asset table; script messages are parsed, checked for page address and token, and routed to a
 * handler, whose answer returns in a JSON envelope; events go the other way as scripts run in the
 * page. Messages accepted before set_ready() wait in held_ and are then delivered in arrival
 * order. Answers and events can start on other threads, so their WebKit calls are passed to
 * run_on_main(). Navigation is judged by a plain function whose verdict the signal handler
 * applies.
 */
#include "shell/bridge.h"

#include <fmt/format.h>
#include <glib/gstdio.h>
#include <libsoup/soup.h>
#include <sodium.h>

#include <filesystem>

#include "shell/app_config.h"
#include "shell/asset_table.h"
#include "shell/bridge_script.h"
#include "shell/main_thread.h"
#include "shell/paths.h"
#include "util/error.h"
#include "util/request_json.h"

namespace velmor::shell {

// The browser tests serve the interface with the same policy
// (tests/e2e/harness.ts); previews use data: and blob: frames and media.
const char* const kContentSecurityPolicy =
    "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data: "
    "blob:; "
    "font-src 'self'; connect-src 'self'; media-src 'self' blob: data:; frame-src 'self' blob: "
    "data:; "
    "object-src 'none'; base-uri 'none'; form-action 'self'; frame-ancestors 'none'";

bool is_app_url(std::string_view uri) {
  const std::string prefix = std::string(kAppOrigin) + "/";
  return uri == kAppOrigin || uri.substr(0, prefix.size()) == prefix;
}

namespace {

std::string random_token() {
  unsigned char bytes[24];
  randombytes_buf(bytes, sizeof bytes);
  // Two hex digits per byte and the closing NUL: 24 bytes need 49 characters.
  char hex[sizeof bytes * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
  return hex;
}

void finish_error(WebKitURISchemeRequest* request, const char* message) {
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, message);
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

}  // namespace

Bridge::Bridge(const AssetTable& assets, CommandHandler& services,
               const PermissionList& permissions)
    : assets_(assets), services_(services), permissions_(permissions), token_(random_token()) {
  // The page's storage lives outside the catalog folder.
  const std::string data_dir = (webview_state_dir() / "data").string();
  const std::string cache_dir = (webview_state_dir() / "cache").string();
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
      "base-data-directory", data_dir.c_str(), "base-cache-directory", cache_dir.c_str(), nullptr);
  context_ = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);

  const std::string scheme(kAssetScheme);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
  webkit_web_context_register_uri_scheme(context_, scheme.c_str(), on_scheme_request, this,
                                         nullptr);

  content_ = webkit_user_content_manager_new();
  webkit_user_content_manager_register_script_message_handler_with_reply(
      content_, kMessageHandlerName, nullptr);
  const std::string signal =
      std::string("script-message-with-reply-received::") + kMessageHandlerName;
  g_signal_connect(content_, signal.c_str(), G_CALLBACK(on_message), this);
  // Top frame only, in this order: the transport, then the interface's bridge object.
  for (const std::string& source : {transport_script(token_), interface_bridge_script()}) {
    if (source.empty()) continue;
    WebKitUserScript* script =
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content_, script);
    webkit_user_script_unref(script);
  }
}

// The signal handlers carry this as their data, so they are disconnected before the references are
// dropped; another owner may keep the objects alive longer. The view is borrowed, not referenced,
// and must still exist here.
Bridge::~Bridge() {
  if (content_) {
    g_signal_handlers_disconnect_by_data(content_, this);
    g_object_unref(content_);
  }
  if (view_) g_signal_handlers_disconnect_by_data(view_, this);
  if (context_) g_object_unref(context_);
}

void Bridge::attach(WebKitWebView* view) {
  view_ = view;
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), this);
}

void Bridge::set_ready(CommandHandler& commands) {
  commands_ = &commands;
  ready_ = true;
  // ready_ is already set, so a message that comes in while the held calls run is delivered at
  // once instead of joining a list that nobody will drain again.
  auto held = std::move(held_);
  for (auto& fn : held) fn();
}

void Bridge::on_scheme_request(WebKitURISchemeRequest* request, gpointer self) {
  auto* bridge = static_cast<Bridge*>(self);
  // G_URI_FLAGS_ENCODED leaves escapes in the path, because the asset table decodes them itself.
  // Decoding here too would turn "%2541" first into "%41" and then into "A".
  GUri* uri = g_uri_parse(webkit_uri_scheme_request_get_uri(request), G_URI_FLAGS_ENCODED, nullptr);
  const char* host = uri ? g_uri_get_host(uri) : nullptr;
  if (!host || std::string_view(host) != "localhost") {
    if (uri) g_uri_unref(uri);
    finish_error(request, "Unknown host");
    return;
  }
  std::optional<ServedAsset> asset;
  // An exception must not travel into WebKit's C code, so a file that fails to decompress is
  // answered as not found.
  try {
    asset = bridge->assets_.serve(g_uri_get_path(uri));
  } catch (const std::exception&) {
    asset.reset();
  }
  g_uri_unref(uri);
  if (!asset) {
    finish_error(request, "Not found");
    return;
  }
  // The bytes object borrows the string's buffer without copying and deletes the string when its
  // last reference goes. The stream holds a reference of its own, so the unrefs at the end leave
  // the body alive while it is being read.
  auto* body = new std::string(std::move(asset->body));
  GBytes* bytes = g_bytes_new_with_free_func(
      body->data(), body->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, body);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_status(response, 200, "OK");
  webkit_uri_scheme_response_set_content_type(response, asset->content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Security-Policy", kContentSecurityPolicy);
  soup_message_headers_append(headers, "Content-Type", asset->content_type.c_str());
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  soup_message_headers_append(headers, "Access-Control-Allow-Origin",
                              std::string(kAppOrigin).c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

gboolean Bridge::on_message(WebKitUserContentManager*, JSCValue* value,
                            WebKitScriptMessageReply* reply, gpointer self) {
  auto* bridge = static_cast<Bridge*>(self);
  const char* page = bridge->view_ ? webkit_web_view_get_uri(bridge->view_) : nullptr;
  // Stays null when the value is not a string, and is reset to null when the text is not JSON; the
  // object test below then refuses it.
  nlohmann::json message;
  if (jsc_value_is_string(value)) {
    char* text = jsc_value_to_string(value);
    try {
      message = util::parse_request_json(text);
    } catch (const Error& e) {
      g_free(text);
      webkit_script_message_reply_return_error_message(reply, e.what());
      return TRUE;
    } catch (const std::exception&) {
      message = nlohmann::json();  // not JSON: refused below
    }
    g_free(text);
  }
  // Only our own script in the top frame knows the token; the page must be ours.
  const bool own_page = page && is_app_url(page);
  // The order counts: is_object() comes first and each contains() precedes its lookup, since
  // operator[] with a key throws on an array or number and inserts a key that is missing. A null
  // page, as before attach(), is refused too.
  if (!own_page || !message.is_object() || !message.contains("token") ||
      message["token"] != bridge->token_ || !message.contains("cmd") ||
      !message["cmd"].is_string()) {
    webkit_script_message_reply_return_error_message(reply, "Refused by the shell bridge");
    return TRUE;
  }
  const std::string cmd = message["cmd"].get<std::string>();
  nlohmann::json args = message.contains("args") ? message["args"] : nlohmann::json::object();

  // The answer may come after this callback returns, so the reply and the script context are kept
  // by a reference each. Both are released in the main-thread step, which Reply's run-once flag
  // keeps from running twice.
  webkit_script_message_reply_ref(reply);
  JSCContext* js = JSC_CONTEXT(g_object_ref(jsc_value_get_context(value)));
  Reply answer([reply, js](bool ok, nlohmann::ordered_json result) {
    nlohmann::ordered_json envelope;
    envelope["ok"] = ok;
    envelope[ok ? "value" : "error"] = std::move(result);
    // The replace handler puts U+FFFD for bytes that are not valid UTF-8, where the default would
    // throw and leave the page without an answer.
    std::string text = envelope.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    run_on_main([reply, js, text = std::move(text)] {
      JSCValue* v = jsc_value_new_string(js, text.c_str());
      webkit_script_message_reply_return_value(reply, v);
      g_object_unref(v);
      webkit_script_message_reply_unref(reply);
      g_object_unref(js);
    });
  });
  // commands_ is read when the closure runs, not when it is made; set_ready() sets it before any
  // closure can run. Service commands wait as well.
  auto deliver = [bridge, cmd, args = std::move(args), answer] {
    route_invocation(bridge->permissions_, bridge->services_, *bridge->commands_, cmd, args,
                     kMainWindowLabel, true, answer);
  };
  if (bridge->ready_) {
    deliver();
  } else {
    bridge->held_.push_back(std::move(deliver));
  }
  return TRUE;
}

void route_invocation(const PermissionList& permissions, CommandHandler& services,
                      CommandHandler& commands, const std::string& cmd, const nlohmann::json& args,
                      std::string_view window_label, bool local, Reply reply) {
  const bool service = cmd.rfind("plugin:", 0) == 0;
  try {
    if (service) {
      if (auto refusal = permissions.check(cmd, window_label, local)) {
        reply.error(*refusal);
        return;
      }
      if (!services.invoke(cmd, args, reply)) reply.error(fmt::format("Command {} not found", cmd));
      return;
    }
    if (!commands.invoke(cmd, args, reply)) reply.error(fmt::format("Command {} not found", cmd));
  } catch (const std::exception& e) {
    // If the handler answered before it threw, Reply drops this second answer.
    reply.error(e.what());
  }
}

void Bridge::emit(const std::string& event, const nlohmann::ordered_json& payload) {
  // Both parts are dumped as ASCII-only JSON, so they can be pasted into script source: quotes,
  // line ends and non-ASCII characters arrive as escapes.
  std::string script = emit_script(
      nlohmann::json(event).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace),
      payload.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace));
  run_on_main([this, script = std::move(script)] {
    if (!view_) return;
    // Read on the main thread at delivery, not when emit() was called, because the page may have
    // changed in between.
    const char* page = webkit_web_view_get_uri(view_);
    if (!page || !is_app_url(page)) return;
    webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, nullptr, nullptr, nullptr,
                                        nullptr, nullptr);
  });
}

NavigationVerdict navigation_verdict(std::string_view uri, bool new_window, bool user_initiated) {
  // A request for a new window never loads in the app: an https link can still go to the opener,
  // while the app's own address is refused.
  if (!new_window &&
      (is_app_url(uri) || uri.rfind("blob:" + std::string(kAppOrigin) + "/", 0) == 0 ||
       uri.rfind("data:", 0) == 0 || uri == "about:blank" || uri == "about:srcdoc")) {
    return NavigationVerdict::kAllow;
  }
  if (user_initiated && uri.rfind("https://", 0) == 0 && uri.size() > 8)
    return NavigationVerdict::kOpenExternally;
  return NavigationVerdict::kRefuse;
}

gboolean Bridge::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                  WebKitPolicyDecisionType type, gpointer self) {
  auto* bridge = static_cast<Bridge*>(self);
  // Response decisions are not navigation decisions, so the cast below would be wrong for them;
  // FALSE leaves them to WebKit's default.
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto* nav = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(nav);
  const char* target = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const std::string uri = target ? target : "";
  const bool clicked =
      webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED ||
      webkit_navigation_action_is_user_gesture(action);
  switch (navigation_verdict(uri, type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION, clicked)) {
    case NavigationVerdict::kAllow:
      webkit_policy_decision_use(decision);
      break;
    case NavigationVerdict::kOpenExternally:
      webkit_policy_decision_ignore(decision);
      if (bridge->open_external_) bridge->open_external_(uri);
      break;
    case NavigationVerdict::kRefuse:
      webkit_policy_decision_ignore(decision);
      break;
  }
  return TRUE;
}

}  // namespace velmor::shell
