#pragma once
// The browser has no ALSA. The sound layer's one ALSA call silences ALSA's
// own error lines before SDL's audio opens; in the browser there are none.
typedef void (*snd_lib_error_handler_t)(const char* file, int line, const char* function, int err,
                                        const char* format, ...);
inline int snd_lib_error_set_handler(snd_lib_error_handler_t) {
  return 0;
}
