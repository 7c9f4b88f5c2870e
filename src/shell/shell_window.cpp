/*
 * Runs an undecorated, transparent GTK window around one web view and does by hand what a frame
 * would do: resizing at the edges, dragging, closing and a menu bar that floats over the page only
 * while in use. GTK signals carry the object as user data, and the static handlers cast it back. A
 * lone Alt or F10 leads to reveal_menu_bar, which asks the page for its theme and opens the bar
 * when the answer arrives, so the bar appears a moment after the key. Until set_menu_bar has run,
 * those keys reveal nothing.
 */
#include "shell/shell_window.h"

#include <functional>
#include <string>

#include "shell/app_config.h"
#include "shell/gl_renderer.h"

namespace velmor::shell {

ShellWindow::ShellWindow(WebKitWebContext* context, WebKitUserContentManager* content) {
  window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  // GTK holds the first reference to a toplevel and drops it on destroy; this second one keeps
  // window_ valid until the destructor releases it.
  g_object_ref_sink(window_);
  gtk_window_set_title(window_, std::string(kProductName).c_str());
  gtk_window_set_default_size(window_, kWindowWidth, kWindowHeight);
  GdkGeometry geometry{};
  geometry.min_width = kWindowMinWidth;
  geometry.min_height = kWindowMinHeight;
  // Only the minimum size is read, as the hint mask says; the zeros in the other fields are
  // ignored.
  gtk_window_set_geometry_hints(window_, nullptr, &geometry, GDK_HINT_MIN_SIZE);
  gtk_window_set_decorated(window_, FALSE);
  gtk_window_set_resizable(window_, TRUE);

  // Transparent: an RGBA visual, and only what the page paints is drawn.
  GdkScreen* screen = gtk_widget_get_screen(GTK_WIDGET(window_));
  // A screen without an RGBA visual gives null, and the window then keeps its default, opaque
  // visual. The choice has to be made before the window is realized.
  if (GdkVisual* rgba = gdk_screen_get_rgba_visual(screen))
    gtk_widget_set_visual(GTK_WIDGET(window_), rgba);
  gtk_widget_set_app_paintable(GTK_WIDGET(window_), TRUE);

  box_ = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  // The band between the window's edge and the content is where resizing starts.
  gtk_container_set_border_width(GTK_CONTAINER(box_), kResizeBorder);
  // The web view leaves this band uncovered, so pointer events there carry the window's own
  // GdkWindow, which is what on_button and on_motion test for.
  gtk_container_add(GTK_CONTAINER(window_), box_);
  // The page fills the window; the menu bar, when shown, floats over its top edge.
  overlay_ = gtk_overlay_new();
  gtk_box_pack_end(GTK_BOX(box_), overlay_, TRUE, TRUE, 0);

  // Both properties can be set only at construction, so they are passed here and not through
  // setters.
  webview_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                          "user-content-manager", content, nullptr));
  GdkRGBA clear{0, 0, 0, 0};
  webkit_web_view_set_background_color(webview_, &clear);
  WebKitSettings* settings = webkit_web_view_get_settings(webview_);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_allow_file_access_from_file_urls(settings, FALSE);
  webkit_settings_set_allow_universal_access_from_file_urls(settings, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  // Composited through a software OpenGL, each frame of the page costs several cores; painted
  // directly it costs a fraction of one. A GPU keeps the composited path.
  if (display_renders_in_software(GTK_WIDGET(window_))) paint_without_compositing(settings);
  gtk_container_add(GTK_CONTAINER(overlay_), GTK_WIDGET(webview_));

  // Pointer motion with no button held is delivered only on request, and on_motion needs it to
  // change the cursor ahead of a press.
  gtk_widget_add_events(GTK_WIDGET(window_), GDK_BUTTON_PRESS_MASK | GDK_POINTER_MOTION_MASK);
  g_signal_connect(window_, "delete-event", G_CALLBACK(on_delete), this);
  g_signal_connect(window_, "window-state-event", G_CALLBACK(on_state), this);
  g_signal_connect(window_, "button-press-event", G_CALLBACK(on_button), this);
  g_signal_connect(window_, "motion-notify-event", G_CALLBACK(on_motion), this);
  g_signal_connect(window_, "key-press-event", G_CALLBACK(on_key), this);
  g_signal_connect(window_, "key-release-event", G_CALLBACK(on_key_release), this);
  g_signal_connect(webview_, "notify::title", G_CALLBACK(on_title), this);
  // Shows the contents but not the window, which stays hidden until show().
  gtk_widget_show_all(box_);
}

ShellWindow::~ShellWindow() {
  // A theme answer still on its way then arrives as cancelled, and its callback returns without
  // touching this object.
  g_cancellable_cancel(theme_query_);
  g_object_unref(theme_query_);
  if (window_) {
    // Destroying the window can emit more signals; disconnecting first keeps them from reaching an
    // object that is being torn down.
    g_signal_handlers_disconnect_by_data(window_, this);
    g_signal_handlers_disconnect_by_data(webview_, this);
    gtk_widget_destroy(GTK_WIDGET(window_));
    g_object_unref(window_);
  }
}

namespace {

// The interface's popover colours (light and dark), so the bar and its menus
// look like part of the page rather than a strip of the desktop theme. Square
// corners: the bar has a window of its own, and a rounded corner would leave a
// see-through notch in the window.
constexpr const char* kMenuBarCss = R"css(
menubar.velmor-menu-bar {
  background-color: #f2f5f9; color: #1b1f25; border: 1px solid #c9d2dd;
  border-radius: 0; padding: 2px 3px; box-shadow: none; font-size: 13px;
}
menubar.velmor-menu-bar > menuitem { padding: 4px 10px; border-radius: 0; color: inherit; box-shadow: none; }
menubar.velmor-menu-bar > menuitem:hover { background-color: #dde6f0; box-shadow: none; }
menu.velmor-menu, .velmor-menu-window menu {
  background-color: #f2f5f9; color: #1b1f25; padding: 4px; font-size: 13px;
}
menu.velmor-menu menuitem { padding: 5px 12px; color: inherit; }
menu.velmor-menu menuitem:hover { background-color: #dde6f0; color: #1b1f25; }
menu.velmor-menu menuitem accelerator { color: #6b7686; }
menu.velmor-menu separator { background-color: rgba(120, 135, 155, 0.25); margin: 4px 6px; }
menubar.velmor-menu-bar.dark { background-color: #1b2028; color: #eef1f4; border-color: #38414d; }
menubar.velmor-menu-bar.dark > menuitem:hover { background-color: #2a323d; }
menu.velmor-menu.dark { background-color: #1b2028; color: #eef1f4; }
menu.velmor-menu.dark menuitem:hover { background-color: #2a323d; color: #eef1f4; }
menu.velmor-menu.dark menuitem accelerator { color: #9aa5b4; }
menu.velmor-menu.dark separator { background-color: rgba(90, 102, 120, 0.5); }
)css";

// Visits the drop-downs directly under the bar; entries without a submenu and deeper submenus are
// passed over. The list is freed here, the widgets in it are not ours.
void for_each_menu(GtkWidget* menu_bar, const std::function<void(GtkWidget*)>& fn) {
  GList* tops = gtk_container_get_children(GTK_CONTAINER(menu_bar));
  for (GList* l = tops; l; l = l->next) {
    if (GtkWidget* menu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(l->data))) fn(menu);
  }
  g_list_free(tops);
}

// Adding a class that is there or removing one that is not changes nothing, so callers need not
// know the current look.
void set_dark(GtkWidget* widget, bool dark) {
  GtkStyleContext* style = gtk_widget_get_style_context(widget);
  if (dark)
    gtk_style_context_add_class(style, "dark");
  else
    gtk_style_context_remove_class(style, "dark");
}

bool is_alt(guint keyval) { return keyval == GDK_KEY_Alt_L || keyval == GDK_KEY_Alt_R; }

}  // namespace

void ShellWindow::set_menu_bar(GtkWidget* menu_bar, GtkAccelGroup* accel) {
  GtkCssProvider* css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css, kMenuBarCss, -1, nullptr);
  // Drop-down menus open in windows of their own, so the style is added for the whole screen; the
  // class names added below limit it to this bar and its menus.
  gtk_style_context_add_provider_for_screen(gtk_widget_get_screen(GTK_WIDGET(window_)),
                                            GTK_STYLE_PROVIDER(css),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(css);
  gtk_style_context_add_class(gtk_widget_get_style_context(menu_bar), "velmor-menu-bar");
  for_each_menu(menu_bar, [](GtkWidget* menu) {
    gtk_style_context_add_class(gtk_widget_get_style_context(menu), "velmor-menu");
  });
  // Inside the page's rounded body, clear of its corner.
  gtk_widget_set_halign(menu_bar, GTK_ALIGN_START);
  gtk_widget_set_valign(menu_bar, GTK_ALIGN_START);
  gtk_widget_set_margin_start(menu_bar, 12);
  gtk_widget_set_margin_top(menu_bar, 10);
  gtk_overlay_add_overlay(GTK_OVERLAY(overlay_), menu_bar);
  // The order matters: show_all makes the entries visible, hide takes back the bar alone, and
  // no-show-all comes last because show_all would skip a bar that had it. From then on a show_all
  // on a parent cannot bring the bar up.
  gtk_widget_show_all(menu_bar);
  gtk_widget_hide(menu_bar);
  gtk_widget_set_no_show_all(menu_bar, TRUE);
  g_signal_connect(menu_bar, "deactivate", G_CALLBACK(on_menu_bar_done), this);
  menu_bar_ = menu_bar;
  gtk_window_add_accel_group(window_, accel);
}

bool ShellWindow::menu_bar_shown() const { return menu_bar_ && gtk_widget_get_visible(menu_bar_); }

void ShellWindow::reveal_menu_bar() {
  if (!menu_bar_ || menu_bar_shown()) return;
  // The bar takes the page's light or dark look, read from the page itself.
  g_cancellable_cancel(theme_query_);
  // A cancelled GCancellable stays cancelled, so each query gets a new one. Dropping the earlier
  // query also means that two quick requests open the bar once.
  g_object_unref(theme_query_);
  theme_query_ = g_cancellable_new();
  // The bar is shown only in the callback, so it is not first drawn in the wrong colours.
  webkit_web_view_evaluate_javascript(
      webview_, "document.documentElement.classList.contains('dark')", -1, nullptr, nullptr,
      theme_query_,
      [](GObject* view, GAsyncResult* result, gpointer self) {
        GError* error = nullptr;
        JSCValue* value =
            webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
        // Cancelled means that a newer query took over or that the window object is gone, so self
        // must not be used here. There is no value to release in this case.
        if (error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
          g_error_free(error);
          return;
        }
        // Any other failure, or an answer that is not a boolean, counts as light, and the bar
        // still opens.
        const bool dark = value && jsc_value_is_boolean(value) && jsc_value_to_boolean(value);
        if (value) g_object_unref(value);
        if (error) g_error_free(error);
        auto* w = static_cast<ShellWindow*>(self);
        set_dark(w->menu_bar_, dark);
        // The dark rules for the drop-downs match a class on the menu itself, so marking the bar
        // is not enough.
        for_each_menu(w->menu_bar_, [dark](GtkWidget* menu) { set_dark(menu, dark); });
        // Must come before open_menu_bar: GTK's F10 handling passes over a hidden bar, and on_key
        // would take the F10 as a new request to reveal it.
        gtk_widget_show(w->menu_bar_);
        w->open_menu_bar();
      },
      this);
}

void ShellWindow::open_menu_bar() {
  // GTK opens a shown menu bar for the keyboard on F10: hand the window one.
  GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window_));
  // Null until the window is realized; the bar is then hidden again at the end.
  if (surface) {
    GdkDisplay* display = gdk_window_get_display(surface);
    GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
    // gdk_event_free releases the event's window, so the event needs a reference of its own.
    event->key.window = GDK_WINDOW(g_object_ref(surface));
    event->key.send_event = TRUE;
    // Outside an event this is 0, which seen_key treats as a synthetic key and does not record.
    event->key.time = gtk_get_current_event_time();
    event->key.keyval = GDK_KEY_F10;
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    // The hardware code of F10 depends on the keyboard, so it comes from the keymap. If there is
    // no entry, the code stays 0 and the keyval alone identifies the key.
    if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), GDK_KEY_F10, &keys,
                                          &count) &&
        count > 0) {
      event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
      event->key.group = static_cast<guint8>(keys[0].group);
    }
    g_free(keys);
    // GTK looks up input grabs by the event's device, so a made-up key must name the seat's
    // keyboard.
    gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(display)));
    gtk_main_do_event(event);
    gdk_event_free(event);
  }
  // The key has been handled by the time gtk_main_do_event returns. No selected entry means the
  // bar did not open, and no deactivate signal would come to hide it.
  if (!gtk_menu_shell_get_selected_item(GTK_MENU_SHELL(menu_bar_))) gtk_widget_hide(menu_bar_);
}

// GTK emits deactivate when the menus close, by a choice or by Escape, so both ways hide the bar.
void ShellWindow::on_menu_bar_done(GtkMenuShell*, gpointer self) {
  auto* w = static_cast<ShellWindow*>(self);
  if (w->menu_bar_) gtk_widget_hide(w->menu_bar_);
}

// With an empty function on_delete returns FALSE, and GTK destroys the window on a close request.
void ShellWindow::set_close_handler(std::function<void()> on_close) {
  on_close_ = std::move(on_close);
}

void ShellWindow::load(const char* uri) { webkit_web_view_load_uri(webview_, uri); }
void ShellWindow::show() { gtk_widget_show(GTK_WIDGET(window_)); }
void ShellWindow::hide() { gtk_widget_hide(GTK_WIDGET(window_)); }
void ShellWindow::minimize() { gtk_window_iconify(window_); }
void ShellWindow::unminimize() { gtk_window_deiconify(window_); }
void ShellWindow::maximize() { gtk_window_maximize(window_); }
void ShellWindow::unmaximize() { gtk_window_unmaximize(window_); }
void ShellWindow::toggle_maximize() { is_maximized() ? unmaximize() : maximize(); }
void ShellWindow::toggle_fullscreen() {
  is_fullscreen() ? gtk_window_unfullscreen(window_) : gtk_window_fullscreen(window_);
}
void ShellWindow::focus() { gtk_window_present(window_); }
// Sends a delete-event from the main loop, so on_close_ decides here just as it does for a close
// by the user.
void ShellWindow::close() { gtk_window_close(window_); }
void ShellWindow::set_icon(GdkPixbuf* icon) { gtk_window_set_icon(window_, icon); }

// This is GTK's own visible flag: it stays true while the window is minimized or covered by
// others.
bool ShellWindow::is_visible() const { return gtk_widget_get_visible(GTK_WIDGET(window_)); }
bool ShellWindow::is_focused() const { return gtk_window_is_active(window_); }

// No button event is at hand, so the position is asked from the pointer in root coordinates, and
// the left button (1) is taken to be the one held.
void ShellWindow::start_dragging() {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window_));
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
  int x = 0, y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  gtk_window_begin_move_drag(window_, 1, x, y, GDK_CURRENT_TIME);
}

gboolean ShellWindow::on_delete(GtkWidget*, GdkEvent*, gpointer self) {
  auto* w = static_cast<ShellWindow*>(self);
  if (!w->on_close_) return FALSE;
  w->on_close_();
  // TRUE stops GTK's default destroy, so the window survives and show() can bring it back.
  return TRUE;
}

gboolean ShellWindow::on_state(GtkWidget*, GdkEventWindowState* event, gpointer self) {
  // The window manager can change the state by itself, so the reported state is kept, not what was
  // last requested.
  static_cast<ShellWindow*>(self)->state_ = event->new_window_state;
  return FALSE;
}

// Returns false and leaves edge unset when the point is not on the border, so callers must test
// the result first. A maximized or fullscreen window has no resizable edge.
bool ShellWindow::edge_at(double x, double y, GdkWindowEdge& edge) const {
  if (is_maximized() || is_fullscreen()) return false;
  const int w = gtk_widget_get_allocated_width(GTK_WIDGET(window_));
  const int h = gtk_widget_get_allocated_height(GTK_WIDGET(window_));
  // Corners reach three borders along each side, to be easier to hit. If the border were 6 in an
  // 800 by 600 window, (3, 10) is left and near the top, so north-west; (3, 300) is west; (10, 10)
  // is in no band and gives false.
  const double corner = kResizeBorder * 3;
  const bool left = x < kResizeBorder, right = x >= w - kResizeBorder;
  const bool top = y < kResizeBorder, bottom = y >= h - kResizeBorder;
  if (!left && !right && !top && !bottom) return false;
  const bool near_left = x < corner, near_right = x >= w - corner;
  const bool near_top = y < corner, near_bottom = y >= h - corner;
  // Corners are tested before sides, because a point in a corner also passes a plain side test and
  // would resize in one direction only.
  if ((top && near_left) || (left && near_top))
    edge = GDK_WINDOW_EDGE_NORTH_WEST;
  else if ((top && near_right) || (right && near_top))
    edge = GDK_WINDOW_EDGE_NORTH_EAST;
  else if ((bottom && near_left) || (left && near_bottom))
    edge = GDK_WINDOW_EDGE_SOUTH_WEST;
  else if ((bottom && near_right) || (right && near_bottom))
    edge = GDK_WINDOW_EDGE_SOUTH_EAST;
  else if (top)
    edge = GDK_WINDOW_EDGE_NORTH;
  else if (bottom)
    edge = GDK_WINDOW_EDGE_SOUTH;
  else if (left)
    edge = GDK_WINDOW_EDGE_WEST;
  else
    edge = GDK_WINDOW_EDGE_EAST;
  return true;
}

gboolean ShellWindow::on_button(GtkWidget*, GdkEventButton* event, gpointer self) {
  auto* w = static_cast<ShellWindow*>(self);
  // A press while Alt is held makes it an Alt-click, so releasing Alt must not show the menu bar.
  // It is cleared before the early returns so that other buttons count too.
  w->alt_alone_ = false;
  if (event->type != GDK_BUTTON_PRESS || event->button != 1) return FALSE;
  // Events from child widgets have coordinates relative to their own GdkWindow, which edge_at
  // would misread.
  if (event->window != gtk_widget_get_window(GTK_WIDGET(w->window_))) return FALSE;
  GdkWindowEdge edge;
  if (!w->edge_at(event->x, event->y, edge)) return FALSE;
  gtk_window_begin_resize_drag(w->window_, edge, static_cast<gint>(event->button),
                               static_cast<gint>(event->x_root), static_cast<gint>(event->y_root),
                               event->time);
  return TRUE;
}

gboolean ShellWindow::on_motion(GtkWidget*, GdkEventMotion* event, gpointer self) {
  auto* w = static_cast<ShellWindow*>(self);
  GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(w->window_));
  if (event->window != gdk_window) return FALSE;
  // Indexed by GdkWindowEdge, so the order must follow that enum: GDK_WINDOW_EDGE_EAST is 4 and
  // picks "e-resize".
  static constexpr const char* kCursors[] = {"nw-resize", "n-resize",  "ne-resize", "w-resize",
                                             "e-resize",  "sw-resize", "s-resize",  "se-resize"};
  GdkWindowEdge edge;
  GdkCursor* cursor = nullptr;
  if (w->edge_at(event->x, event->y, edge)) {
    cursor = gdk_cursor_new_from_name(gdk_window_get_display(gdk_window), kCursors[edge]);
  }
  // A null cursor, off the border or when the theme lacks the name, brings back the inherited one.
  gdk_window_set_cursor(gdk_window, cursor);
  if (cursor) g_object_unref(cursor);
  return FALSE;
}

bool ShellWindow::seen_key(const GdkEventKey* event) {
  if (event->time == 0) return false;  // a synthetic key: nothing to tell a copy by
  // The type keeps a press apart from its release in the same millisecond, and an auto-repeat has
  // a later time, so it counts as new.
  const SeenKey key{event->type, event->time, event->hardware_keycode};
  for (const SeenKey& k : seen_keys_) {
    if (k.type == key.type && k.time == key.time && k.keycode == key.keycode) return true;
  }
  seen_keys_[next_seen_key_] = key;
  // Wraps around, so the newest key replaces the oldest; a copy that returns after a full round is
  // taken for a new key.
  next_seen_key_ = (next_seen_key_ + 1) % seen_keys_.size();
  return false;
}

gboolean ShellWindow::on_key_release(GtkWidget*, GdkEventKey* event, gpointer self) {
  auto* w = static_cast<ShellWindow*>(self);
  if (w->seen_key(event)) return FALSE;
  // The flag is still set only if Alt was the last key pressed: with Alt, F, release, the F press
  // has cleared it.
  if (is_alt(event->keyval) && w->alt_alone_) {
    w->alt_alone_ = false;
    w->reveal_menu_bar();
  }
  return FALSE;
}

gboolean ShellWindow::on_key(GtkWidget*, GdkEventKey* event, gpointer self) {
  auto* w = static_cast<ShellWindow*>(self);
  // The mask drops Caps Lock and Num Lock. An event's state is the one before the press, so Alt
  // alone arrives with mods 0, while Ctrl then Alt does not.
  const auto mods =
      static_cast<GdkModifierType>(event->state & gtk_accelerator_get_default_mod_mask());
  // Alt pressed and released with nothing else shows the menu bar, as desktop programs do.
  // The web view hands a key the page left alone back to the window later, on a busy
  // machine after the keys that followed it: the copy must not count as a new press.
  if (!w->seen_key(event)) w->alt_alone_ = is_alt(event->keyval) && mods == 0;
  // Once the bar is shown F10 goes on to GTK, which lets the key made in open_menu_bar through.
  if (event->keyval == GDK_KEY_F10 && mods == 0 && !w->menu_bar_shown() && w->menu_bar_) {
    w->reveal_menu_bar();
    return TRUE;
  }
  // GTK matches Ctrl+Shift+. against the shifted symbol (">") and misses the
  // accelerator; try the key's unshifted symbol with the same modifiers.
  if (!(event->state & GDK_SHIFT_MASK)) return FALSE;
  GdkKeymap* keymap = gdk_keymap_get_for_display(gtk_widget_get_display(GTK_WIDGET(w->window_)));
  // Translated with no modifiers, the key of Ctrl+Shift+. gives a period where the event says
  // greater-than; mods still holds Ctrl and Shift for the lookup.
  guint base = 0;
  if (!gdk_keymap_translate_keyboard_state(keymap, event->hardware_keycode,
                                           static_cast<GdkModifierType>(0), event->group, &base,
                                           nullptr, nullptr, nullptr)) {
    return FALSE;
  }
  base = gdk_keyval_to_lower(base);
  // For letters the two agree: Ctrl+Shift+A gives "a" on both sides, and GTK's own handling
  // already finds that accelerator.
  if (base == gdk_keyval_to_lower(event->keyval)) return FALSE;
  // TRUE when an accelerator ran, which ends the key here; otherwise it goes on to the page.
  return gtk_accel_groups_activate(G_OBJECT(w->window_), base, mods);
}

void ShellWindow::on_title(WebKitWebView* view, GParamSpec*, gpointer self) {
  // The window carries the page's title, the product name while it has none.
  const char* title = webkit_web_view_get_title(view);
  // Runs on each title change, so a page that clears its title gets the product name back.
  std::string text = (title && *title) ? title : std::string(kProductName);
  gtk_window_set_title(static_cast<ShellWindow*>(self)->window_, text.c_str());
}

}  // namespace velmor::shell
