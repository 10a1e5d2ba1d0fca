#include "windows/window/win32_window.h"

#include "frame/startup_failures.h"
#include "pixels/window_geometry.h"

namespace zorb::windows {

namespace {

constexpr const wchar_t* kClassName = L"Zorbellion";
constexpr const wchar_t* kTitle = L"Zorbellion";
constexpr DWORD kWindowStyle = WS_OVERLAPPEDWINDOW;
// The program's icon in its resources (windows/resources.rc).
constexpr WORD kIconResource = 1;

ATOM register_class(HINSTANCE instance, WNDPROC procedure) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.style = CS_HREDRAW | CS_VREDRAW;
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = instance;
  window_class.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(kIconResource));
  window_class.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // the arrow
  window_class.hbrBackground = nullptr;  // the canvas paints every pixel
  window_class.lpszClassName = kClassName;
  return RegisterClassExW(&window_class);
}

// The client area the window opens with: the largest whole multiple of 720 x 540 that fits the
// main monitor's work area.
SIZE opening_client_size() {
  RECT work{0, 0, host::kShownWidth, host::kShownHeight + host::kFrameAllowance};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const int scale = host::initial_scale(work.right - work.left, work.bottom - work.top);
  return SIZE{scale * host::kShownWidth, scale * host::kShownHeight};
}

// Makes the window's client area exactly this large, whatever its frame takes at the monitor's
// DPI: a whole multiple is what keeps the pixels sharp.
void fit_client(HWND window, SIZE client) {
  RECT outer{};
  RECT inner{};
  GetWindowRect(window, &outer);
  GetClientRect(window, &inner);
  const int width = outer.right - outer.left + client.cx - (inner.right - inner.left);
  const int height = outer.bottom - outer.top + client.cy - (inner.bottom - inner.top);
  SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

Win32Window::Win32Window(DibCanvas& canvas, MessageTaker& taker) : canvas_(canvas), taker_(taker) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  if (register_class(instance, &procedure) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    throw StartupFailure();
  }
  const SIZE client = opening_client_size();
  window_ = CreateWindowExW(0, kClassName, kTitle, kWindowStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                            client.cx, client.cy, nullptr, nullptr, instance, nullptr);
  if (window_ == nullptr) throw StartupFailure();
  fit_client(window_, client);
  // From here on the window's messages come to this object.
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  canvas_.set_window(window_);
  placement_.length = sizeof(placement_);
  ShowWindow(window_, SW_SHOWNORMAL);
  UpdateWindow(window_);
}

Win32Window::~Win32Window() {
  canvas_.set_window(nullptr);
  SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  DestroyWindow(window_);
}

void Win32Window::hide() {
  ShowWindow(window_, SW_HIDE);
}

LRESULT CALLBACK Win32Window::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Until the constructor has made the window, and after the destructor, the system's handling.
  // The window's user data is this object's address, which Win32 keeps as an integer.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, wparam, lparam);
  return self->handle(message, wparam, lparam);
}

LRESULT Win32Window::handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT:
      paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the canvas paints every pixel: no flicker of the background first
    case WM_DPICHANGED: {
      // The message's parameter is the address of the rectangle that Windows suggests.
      // NOLINTNEXTLINE(performance-no-int-to-ptr)
      const RECT* suggested = reinterpret_cast<const RECT*>(lparam);
      SetWindowPos(window_, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    default:
      if (taker_.take(message, wparam, lparam)) return 0;
      return DefWindowProcW(window_, message, wparam, lparam);
  }
}

void Win32Window::paint() {
  PAINTSTRUCT paint{};
  const HDC device = BeginPaint(window_, &paint);
  RECT client{};
  GetClientRect(window_, &client);
  canvas_.paint(device, client.right - client.left, client.bottom - client.top);
  EndPaint(window_, &paint);
}

// The whole screen is the window without its frame over the whole monitor it is on; back again,
// the frame and the place it had.
void Win32Window::toggle_fullscreen() {
  const LONG_PTR style = GetWindowLongPtrW(window_, GWL_STYLE);
  if (!fullscreen_) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    if (GetWindowPlacement(window_, &placement_) == 0 ||
        GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &monitor) == 0) {
      return;
    }
    SetWindowLongPtrW(window_, GWL_STYLE, (style & ~LONG_PTR{WS_OVERLAPPEDWINDOW}) | WS_POPUP);
    const RECT& area = monitor.rcMonitor;
    SetWindowPos(window_, HWND_TOP, area.left, area.top, area.right - area.left,
                 area.bottom - area.top, SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
  } else {
    SetWindowLongPtrW(window_, GWL_STYLE, (style & ~LONG_PTR{WS_POPUP}) | WS_OVERLAPPEDWINDOW);
    SetWindowPlacement(window_, &placement_);
    SetWindowPos(window_, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
  }
  fullscreen_ = !fullscreen_;
}

}  // namespace zorb::windows
