#pragma once

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <memory>

namespace zorb::host {

// Every function of X's own client library (and of its shared-memory extension) that the window
// calls to show its pixels, each beside the field that holds it, as for SDL: the libraries are
// loaded when a window first shows on X, where SDL has loaded them already, so a terminal run
// never loads them.
#define ZORB_XCB_FUNCTIONS(FUNCTION)                                           \
  FUNCTION(connect, xcb_connect)                                               \
  FUNCTION(disconnect, xcb_disconnect)                                         \
  FUNCTION(connection_has_error, xcb_connection_has_error)                     \
  FUNCTION(get_setup, xcb_get_setup)                                           \
  FUNCTION(setup_roots_iterator, xcb_setup_roots_iterator)                     \
  FUNCTION(screen_next, xcb_screen_next)                                       \
  FUNCTION(screen_allowed_depths_iterator, xcb_screen_allowed_depths_iterator) \
  FUNCTION(depth_next, xcb_depth_next)                                         \
  FUNCTION(depth_visuals_iterator, xcb_depth_visuals_iterator)                 \
  FUNCTION(visualtype_next, xcb_visualtype_next)                               \
  FUNCTION(setup_pixmap_formats_iterator, xcb_setup_pixmap_formats_iterator)   \
  FUNCTION(format_next, xcb_format_next)                                       \
  FUNCTION(generate_id, xcb_generate_id)                                       \
  FUNCTION(create_gc, xcb_create_gc)                                           \
  FUNCTION(free_gc, xcb_free_gc)                                               \
  FUNCTION(get_geometry, xcb_get_geometry)                                     \
  FUNCTION(get_geometry_reply, xcb_get_geometry_reply)                         \
  FUNCTION(get_window_attributes, xcb_get_window_attributes)                   \
  FUNCTION(get_window_attributes_reply, xcb_get_window_attributes_reply)       \
  FUNCTION(get_extension_data, xcb_get_extension_data)                         \
  FUNCTION(request_check, xcb_request_check)                                   \
  FUNCTION(flush, xcb_flush)                                                   \
  FUNCTION(poll_for_event, xcb_poll_for_event)                                 \
  FUNCTION(wait_for_event, xcb_wait_for_event)                                 \
  FUNCTION(shm_attach_checked, xcb_shm_attach_checked)                         \
  FUNCTION(shm_detach, xcb_shm_detach)                                         \
  FUNCTION(shm_put_image, xcb_shm_put_image)

struct XcbApi {
// The arguments are names, which parentheses would break.
// NOLINTNEXTLINE(bugprone-macro-parentheses)
#define ZORB_XCB_FIELD(field, function) decltype(&::function) field = nullptr;
  ZORB_XCB_FUNCTIONS(ZORB_XCB_FIELD)
#undef ZORB_XCB_FIELD
  xcb_extension_t* shm_id = nullptr;  // the extension's key, a variable of its library
};

// Loads the libraries, which stay loaded for the rest of the run, and finds every function of the
// table: nullptr when a library or any of them is missing.
std::unique_ptr<const XcbApi> load_xcb_api();

}  // namespace zorb::host
