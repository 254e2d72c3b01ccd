// The page's side is Module.zorveniaPage (web/site/zorvenia-page.js).
#include "platform/web/web_page.h"

#include <emscripten.h>

// clang-format off
EM_JS(int, zv_page_stage_width, (), {
  var page = Module['zorveniaPage'];
  return page ? page.stageWidth() : window.innerWidth;
});
EM_JS(int, zv_page_stage_height, (), {
  var page = Module['zorveniaPage'];
  return page ? page.stageHeight() : window.innerHeight;
});
EM_JS(void, zv_page_canvas_shown, (const char* title, int width, int height, int fullscreen), {
  var page = Module['zorveniaPage'];
  if (page) page.canvasShown(UTF8ToString(title), width, height, fullscreen !== 0);
});
EM_JS(void, zv_page_notice, (const char* text), {
  var page = Module['zorveniaPage'];
  var words = UTF8ToString(text);
  if (page) page.notice(words); else console.log(words);
});
EM_JS(void, zv_page_message, (const char* caption, const char* text), {
  var page = Module['zorveniaPage'];
  var c = UTF8ToString(caption), t = UTF8ToString(text);
  if (page) page.message(c, t); else console.log('[' + c + '] ' + t);
});
EM_JS(int, zv_page_logging, (), {
  var page = Module['zorveniaPage'];
  return page && page.logging ? 1 : 0;
});
// Each line carries the page's audio clock (the AudioContext's time) and its
// own clock (performance.now, in seconds) at its writing, and the seconds
// the music's stream ran dry so far (web_audio.js).
EM_JS(void, zv_page_log, (const char* line), {
  var audio = Module['zorveniaAudio'];
  var clock = audio ? audio.currentTime.toFixed(4) : '-1';
  console.log('zorvenia-log ' + UTF8ToString(line) + ' clock=' + clock +
              ' gaps=' + (Module['zorveniaAudioGaps'] || 0).toFixed(4) +
              ' page=' + (performance.now() / 1000).toFixed(4));
});
// clang-format on

void WebPageStageSize(int* width, int* height) {
  *width = zv_page_stage_width();
  *height = zv_page_stage_height();
}

void WebPageCanvasShown(const char* title, int width, int height, bool fullscreen) {
  zv_page_canvas_shown(title, width, height, fullscreen ? 1 : 0);
}
void WebPageNotice(const char* text) {
  zv_page_notice(text);
}
void WebPageMessage(const char* caption, const char* text) {
  zv_page_message(caption, text);
}
bool WebPageLogging() {
  return zv_page_logging() != 0;
}
void WebPageLog(const char* line) {
  zv_page_log(line);
}
