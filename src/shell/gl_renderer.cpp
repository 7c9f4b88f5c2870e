/*
 * Finds out whether OpenGL draws on the CPU, and can set a web view to paint without the
 * compositor. display_renders_in_software makes a short-lived context and gives its renderer name
 * to is_software_renderer; a failure on the way counts as software. Applying
 * paint_without_compositing is left to the caller.
 */
#include "shell/gl_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace velmor::shell {

bool is_software_renderer(std::string_view renderer) {
  std::string lower(renderer);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (std::string_view name : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
    if (lower.find(name) != std::string::npos) return true;
  return false;
}

bool display_renders_in_software(GtkWidget* window) {
  // The GdkWindow exists only once the widget is realized, and the context is made from it.
  gtk_widget_realize(window);
  GdkWindow* gdk_window = gtk_widget_get_window(window);
  if (!gdk_window) return true;
  GError* error = nullptr;
  GdkGLContext* gl = gdk_window_create_gl_context(gdk_window, &error);
  // If creation fails, gl is null and realize is skipped, so error is never set twice.
  if (gl && gdk_gl_context_realize(gl, &error)) {
    gdk_gl_context_make_current(gl);
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const bool software = !renderer || is_software_renderer(renderer);
    // The context is released from this thread before its reference is dropped.
    gdk_gl_context_clear_current();
    g_object_unref(gl);
    return software;
  }
  g_clear_error(&error);
  if (gl) g_object_unref(gl);
  return true;
}

void paint_without_compositing(WebKitSettings* settings) {
  webkit_settings_set_hardware_acceleration_policy(settings,
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  // A view transition draws through the compositor: without one the page would stay black. The
  // page then changes at once, as where the engine has no view transitions.
  WebKitFeatureList* features = webkit_settings_get_all_features();
  for (gsize i = 0; i < webkit_feature_list_get_length(features); ++i) {
    WebKitFeature* feature = webkit_feature_list_get(features, i);
    if (std::string_view(webkit_feature_get_identifier(feature)) == "ViewTransitions")
      webkit_settings_set_feature_enabled(settings, feature, FALSE);
  }
  webkit_feature_list_unref(features);
}

}  // namespace velmor::shell
