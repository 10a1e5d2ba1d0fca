#include "window/shared_memory_canvas.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <bit>
#include <cstdint>
#include <cstdlib>

namespace zorb::host {

struct SharedMemoryCanvas::Segment {
  xcb_shm_seg_t id = 0;
  void* address = nullptr;
};

namespace {

constexpr std::uint32_t kRedMask = 0xFF0000;
constexpr std::uint32_t kGreenMask = 0x00FF00;
constexpr std::uint32_t kBlueMask = 0x0000FF;
constexpr std::uint8_t kPixelBits = 32;
constexpr std::uint8_t kEventTypeBits = 0x7F;  // the top bit marks an event another client sent

// The library's replies and events are malloc()ed, and freed by free().
template <typename Reply>
std::unique_ptr<Reply, decltype(&std::free)> owned(Reply* reply) {
  return {reply, &std::free};
}

// Memory is shared only with a server on this machine, which SDL reaches by a name such as ":0"
// (a remote one would attach a segment of its own machine by the same number).
bool is_local(const std::string& display_name) {
  return display_name.rfind(':', 0) == 0 || display_name.rfind("unix:", 0) == 0;
}

bool pixels_are_32_bits(const XcbApi& xcb, const xcb_setup_t* setup, std::uint8_t depth) {
  for (auto format = xcb.setup_pixmap_formats_iterator(setup); format.rem > 0;
       xcb.format_next(&format)) {
    if (format.data->depth == depth) return format.data->bits_per_pixel == kPixelBits;
  }
  return false;
}

// Direct colour too, which SDL picks where it can for its gamma ramps: it gives the window a
// colour map that maps each channel onto itself.
bool visual_is_rgb(const XcbApi& xcb, const xcb_setup_t* setup, xcb_visualid_t visual) {
  for (auto screen = xcb.setup_roots_iterator(setup); screen.rem > 0; xcb.screen_next(&screen)) {
    for (auto depth = xcb.screen_allowed_depths_iterator(screen.data); depth.rem > 0;
         xcb.depth_next(&depth)) {
      for (auto type = xcb.depth_visuals_iterator(depth.data); type.rem > 0;
           xcb.visualtype_next(&type)) {
        if (type.data->visual_id != visual) continue;
        return (type.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR ||
                type.data->_class == XCB_VISUAL_CLASS_DIRECT_COLOR) &&
               type.data->red_mask == kRedMask && type.data->green_mask == kGreenMask &&
               type.data->blue_mask == kBlueMask;
      }
    }
  }
  return false;
}

// The window's depth when its pixels are the canvas's: 0x00RRGGBB in 32 bits, in this machine's
// byte order; else 0.
std::uint8_t canvas_depth(const XcbApi& xcb, xcb_connection_t* connection, std::uint32_t window) {
  const auto geometry =
      owned(xcb.get_geometry_reply(connection, xcb.get_geometry(connection, window), nullptr));
  const auto attributes = owned(xcb.get_window_attributes_reply(
      connection, xcb.get_window_attributes(connection, window), nullptr));
  if (!geometry || !attributes) return 0;
  const xcb_setup_t* setup = xcb.get_setup(connection);
  const std::uint8_t native_order = std::endian::native == std::endian::little
                                        ? XCB_IMAGE_ORDER_LSB_FIRST
                                        : XCB_IMAGE_ORDER_MSB_FIRST;
  if (setup->image_byte_order != native_order || !pixels_are_32_bits(xcb, setup, geometry->depth) ||
      !visual_is_rgb(xcb, setup, attributes->visual)) {
    return 0;
  }
  return geometry->depth;
}

}  // namespace

std::unique_ptr<SharedMemoryCanvas> SharedMemoryCanvas::open(const std::string& display_name,
                                                             std::uint32_t window, RunLog& log) {
  if (!is_local(display_name)) return nullptr;
  std::unique_ptr<const XcbApi> xcb = load_xcb_api();
  if (xcb == nullptr) return nullptr;
  xcb_connection_t* connection = xcb->connect(display_name.c_str(), nullptr);
  const xcb_query_extension_reply_t* shm = xcb->connection_has_error(connection) == 0
                                               ? xcb->get_extension_data(connection, xcb->shm_id)
                                               : nullptr;
  const std::uint8_t depth =
      shm != nullptr && shm->present != 0 ? canvas_depth(*xcb, connection, window) : 0;
  if (depth == 0) {
    xcb->disconnect(connection);
    return nullptr;
  }
  std::unique_ptr<SharedMemoryCanvas> canvas(
      new SharedMemoryCanvas(std::move(xcb), connection, window, depth, log));
  canvas->completion_type_ = static_cast<std::uint8_t>(shm->first_event + XCB_SHM_COMPLETION);
  return canvas;
}

SharedMemoryCanvas::SharedMemoryCanvas(std::unique_ptr<const XcbApi> xcb,
                                       xcb_connection_t* connection, std::uint32_t window,
                                       std::uint8_t depth, RunLog& log)
    : xcb_(std::move(xcb)), connection_(connection), window_(window), depth_(depth), log_(log) {
  gc_ = xcb_->generate_id(connection_);
  const std::uint32_t no_exposures = 0;
  xcb_->create_gc(connection_, gc_, window_, XCB_GC_GRAPHICS_EXPOSURES, &no_exposures);
}

SharedMemoryCanvas::~SharedMemoryCanvas() {
  release_segment();
  xcb_->free_gc(connection_, gc_);
  xcb_->disconnect(connection_);
}

bool SharedMemoryCanvas::resize(int width, int height) {
  release_segment();
  width_ = height_ = 0;
  const auto bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (id < 0) return false;
  void* address = shmat(id, nullptr, 0);
  const bool attached = reinterpret_cast<std::intptr_t>(address) != -1;  // shmat's failure
  auto segment = std::make_unique<Segment>(Segment{xcb_->generate_id(connection_), address});
  auto error =
      owned(attached ? xcb_->request_check(
                           connection_, xcb_->shm_attach_checked(connection_, segment->id,
                                                                 static_cast<std::uint32_t>(id), 1))
                     : nullptr);
  // Gone with its last user, the server's attachment or ours.
  shmctl(id, IPC_RMID, nullptr);
  if (!attached) return false;
  if (error) {
    log_.line("window: the X server shares no memory (error " + std::to_string(error->error_code) +
              ")");
    shmdt(address);
    return false;
  }
  segment_ = std::move(segment);
  width_ = width;
  height_ = height;
  return true;
}

std::uint32_t* SharedMemoryCanvas::pixels() {
  wait_until_read();
  return segment_ != nullptr ? static_cast<std::uint32_t*>(segment_->address) : nullptr;
}

void SharedMemoryCanvas::show() {
  if (segment_ == nullptr) return;
  const auto w = static_cast<std::uint16_t>(width_);
  const auto h = static_cast<std::uint16_t>(height_);
  xcb_->shm_put_image(connection_, window_, gc_, w, h, 0, 0, w, h, 0, 0, depth_,
                      XCB_IMAGE_FORMAT_Z_PIXMAP, 1, segment_->id, 0);
  xcb_->flush(connection_);
  ++unread_;
}

// Each picture shown is answered by its completion, or by an error when it could not be shown.
void SharedMemoryCanvas::wait_until_read() {
  while (unread_ > 0) {
    auto event = owned(xcb_->poll_for_event(connection_));
    if (!event) event = owned(xcb_->wait_for_event(connection_));
    if (!event) {  // the connection is lost: nothing more will be read
      unread_ = 0;
      return;
    }
    const std::uint8_t type = event->response_type & kEventTypeBits;
    if (type == completion_type_ || type == 0) --unread_;
  }
}

void SharedMemoryCanvas::release_segment() {
  if (segment_ == nullptr) return;
  wait_until_read();
  xcb_->shm_detach(connection_, segment_->id);
  xcb_->flush(connection_);
  shmdt(segment_->address);
  segment_.reset();
}

}  // namespace zorb::host
