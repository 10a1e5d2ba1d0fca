/*
 * Describes SDL's functions as a table of typed pointers, so that the program can call SDL without
 * being linked to it. One macro list is expanded twice: here into the fields of SdlApi, and in
 * load_sdl_api() into a symbol lookup for each field, so a new entry in the list reaches both.
 * SdlSession loads the table once, on first use, sets the log function and the hints through it,
 * calls init(0), and then brings up a subsystem before it hands the pointer to a caller. Loading
 * alone starts nothing in SDL: a table fresh from load_sdl_api() still needs that sequence.
 */
#pragma once

#include <SDL.h>

#include <memory>

// SDL_syswm.h brings the window systems' own headers, whose macros (None, Bool, ...) would reach
// every user of the table: its one function is typed here, and checked against it where it is
// used.
struct SDL_SysWMinfo;

namespace zorb::host {

// Every SDL function the program calls, each beside the field that holds it: the name picks
// both the symbol and its type, so that a field cannot hold another function than its own.
#define ZORB_SDL_FUNCTIONS(FUNCTION)                                                \
  FUNCTION(init, SDL_Init)                                                          \
  FUNCTION(init_subsystem, SDL_InitSubSystem)                                       \
  FUNCTION(quit_subsystem, SDL_QuitSubSystem)                                       \
  FUNCTION(quit, SDL_Quit)                                                          \
  FUNCTION(set_hint, SDL_SetHint)                                                   \
  FUNCTION(log_set_output_function, SDL_LogSetOutputFunction)                       \
  FUNCTION(log_set_all_priority, SDL_LogSetAllPriority)                             \
  FUNCTION(get_error, SDL_GetError)                                                 \
  FUNCTION(get_current_audio_driver, SDL_GetCurrentAudioDriver)                     \
  FUNCTION(tls_cleanup, SDL_TLSCleanup)                                             \
  FUNCTION(open_audio_device, SDL_OpenAudioDevice)                                  \
  FUNCTION(pause_audio_device, SDL_PauseAudioDevice)                                \
  FUNCTION(close_audio_device, SDL_CloseAudioDevice)                                \
  FUNCTION(add_event_watch, SDL_AddEventWatch)                                      \
  FUNCTION(del_event_watch, SDL_DelEventWatch)                                      \
  FUNCTION(poll_event, SDL_PollEvent)                                               \
  FUNCTION(lock_joysticks, SDL_LockJoysticks)                                       \
  FUNCTION(unlock_joysticks, SDL_UnlockJoysticks)                                   \
  FUNCTION(num_joysticks, SDL_NumJoysticks)                                         \
  FUNCTION(joystick_get_device_instance_id, SDL_JoystickGetDeviceInstanceID)        \
  FUNCTION(joystick_open, SDL_JoystickOpen)                                         \
  FUNCTION(joystick_close, SDL_JoystickClose)                                       \
  FUNCTION(joystick_instance_id, SDL_JoystickInstanceID)                            \
  FUNCTION(joystick_name, SDL_JoystickName)                                         \
  FUNCTION(joystick_get_attached, SDL_JoystickGetAttached)                          \
  FUNCTION(joystick_get_axis, SDL_JoystickGetAxis)                                  \
  FUNCTION(joystick_get_button, SDL_JoystickGetButton)                              \
  FUNCTION(is_game_controller, SDL_IsGameController)                                \
  FUNCTION(game_controller_open, SDL_GameControllerOpen)                            \
  FUNCTION(game_controller_close, SDL_GameControllerClose)                          \
  FUNCTION(game_controller_get_joystick, SDL_GameControllerGetJoystick)             \
  FUNCTION(game_controller_get_attached, SDL_GameControllerGetAttached)             \
  FUNCTION(game_controller_get_axis, SDL_GameControllerGetAxis)                     \
  FUNCTION(game_controller_get_button, SDL_GameControllerGetButton)                 \
  FUNCTION(get_display_usable_bounds, SDL_GetDisplayUsableBounds)                   \
  FUNCTION(create_rgb_surface_with_format_from, SDL_CreateRGBSurfaceWithFormatFrom) \
  FUNCTION(set_window_icon, SDL_SetWindowIcon)                                      \
  FUNCTION(free_surface, SDL_FreeSurface)                                           \
  FUNCTION(create_window, SDL_CreateWindow)                                         \
  FUNCTION(set_window_minimum_size, SDL_SetWindowMinimumSize)                       \
  FUNCTION(create_texture, SDL_CreateTexture)                                       \
  FUNCTION(set_texture_scale_mode, SDL_SetTextureScaleMode)                         \
  FUNCTION(set_texture_blend_mode, SDL_SetTextureBlendMode)                         \
  FUNCTION(set_render_target, SDL_SetRenderTarget)                                  \
  FUNCTION(get_renderer_info, SDL_GetRendererInfo)                                  \
  FUNCTION(gl_get_proc_address, SDL_GL_GetProcAddress)                              \
  FUNCTION(create_renderer, SDL_CreateRenderer)                                     \
  FUNCTION(create_software_renderer, SDL_CreateSoftwareRenderer)                    \
  FUNCTION(destroy_renderer, SDL_DestroyRenderer)                                   \
  FUNCTION(get_window_size, SDL_GetWindowSize)                                      \
  FUNCTION(get_current_video_driver, SDL_GetCurrentVideoDriver)                     \
  FUNCTION(show_window, SDL_ShowWindow)                                             \
  FUNCTION(destroy_texture, SDL_DestroyTexture)                                     \
  FUNCTION(destroy_window, SDL_DestroyWindow)                                       \
  FUNCTION(update_texture, SDL_UpdateTexture)                                       \
  FUNCTION(get_renderer_output_size, SDL_GetRendererOutputSize)                     \
  FUNCTION(set_render_draw_color, SDL_SetRenderDrawColor)                           \
  FUNCTION(render_clear, SDL_RenderClear)                                           \
  FUNCTION(render_copy, SDL_RenderCopy)                                             \
  FUNCTION(render_present, SDL_RenderPresent)                                       \
  FUNCTION(get_window_flags, SDL_GetWindowFlags)                                    \
  FUNCTION(set_window_fullscreen, SDL_SetWindowFullscreen)                          \
  FUNCTION(show_cursor, SDL_ShowCursor)                                             \
  FUNCTION(hide_window, SDL_HideWindow)                                             \
  FUNCTION(get_window_id, SDL_GetWindowID)                                          \
  FUNCTION(wait_event_timeout, SDL_WaitEventTimeout)

// A table from load_sdl_api() has no null field, since one missing symbol discards the whole
// table; callers therefore test the table's pointer and not the single fields. A
// default-constructed SdlApi holds nothing but nulls and must not be called through. The table
// owns neither the library nor SDL's state: destroying it closes no library and shuts nothing
// down, so quit() has to be called through it while it still exists, as SdlSession's destructor
// does. It is handed out as const, so threads that share it can read the pointers without a lock,
// though the SDL calls behind them keep their own threading rules.
struct SdlApi {
// The arguments are names, which parentheses would break.
// NOLINTNEXTLINE(bugprone-macro-parentheses)
#define ZORB_SDL_FIELD(field, function) decltype(&::function) field = nullptr;
  // The entry (init, SDL_Init) becomes decltype(&::SDL_Init) init = nullptr, a pointer with the
  // exact signature SDL.h declares; load_sdl_api() turns the same entry into a lookup of
  // "SDL_Init" stored in api.init. decltype does not evaluate its operand, so naming the function
  // here leaves no reference for the linker to resolve. A misspelt function name fails to compile,
  // but a function that the headers declare and the installed library lacks shows up when the
  // program runs: load_sdl_api() then returns nullptr, and sound, gamepads and the window all go
  // without SDL. Each added entry can thus raise the oldest library the program accepts.
  ZORB_SDL_FUNCTIONS(ZORB_SDL_FIELD)
#undef ZORB_SDL_FIELD
  SDL_bool (*get_window_wm_info)(SDL_Window*, SDL_SysWMinfo*) = nullptr;  // SDL_GetWindowWMInfo
};

// Loads SDL's library, which stays loaded for the rest of the run, and finds every function of
// the table: nullptr when the library or any of them is missing.
std::unique_ptr<const SdlApi> load_sdl_api();

}  // namespace zorb::host
