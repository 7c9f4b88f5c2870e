// Whether the display's OpenGL is a software rasteriser, and the web view settings for one. The
// window asks once, before its web view draws, to choose how the view composites. GTK main
// thread only.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string_view>

namespace velmor::shell {

/** True for the renderer names of Mesa's CPU rasterisers (llvmpipe, softpipe, swrast). */
bool is_software_renderer(std::string_view renderer);

/** True when an OpenGL context of the window's display renders on the CPU, or none can be made. */
bool display_renders_in_software(GtkWidget* window);

/** The view paints directly, without compositing, and leaves out what needs the compositor. */
void paint_without_compositing(WebKitSettings* settings);

}  // namespace velmor::shell
