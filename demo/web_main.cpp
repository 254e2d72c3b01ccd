// zorvenia in the browser (make web): the same show, on the browser's
// platform layer (platform/web). The page (web/site/) puts the content
// archive at /Zorvenia.alf before this starts and turns its URL parameters
// into the environment (ZORVENIA_START_ORDER); boxes and engine reports are
// shown on the page, and the process's end status goes to the page, which
// says how the show ended.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "demo/runtime/runtime.h"
#include "demo/show/show_script.h"
#include "engine/core/report_presenter.h"
#include "engine/engine_exports.h"
#include "platform/os/message_box.h"
#include "platform/os/timer.h"
#include "platform/sound/sound.h"
#include "platform/web/web_page.h"
#include "platform/web/web_sound.h"

namespace {

// An engine report: its own text, on the page; an error ends the show, a
// warning is ignored (no one answers it there).
int PageReportPresenter(vantor::ReportDialogId dialog, const vantor::ReportFields& fields) {
  char* text = nullptr;
  size_t size = 0;
  FILE* out = open_memstream(&text, &size);
  const int answer = out ? vantor::WriteReport(dialog, fields, out, nullptr) : 0;
  if (out) std::fclose(out);
  WebPageMessage(fields.caption, text ? text : "");
  std::free(text);
  return answer;
}

// A box on the page; the program goes on with the box's first button.
int PageMessageBox(HWND, LPCSTR text, LPCSTR caption, DWORD type) {
  WebPageMessage(caption ? caption : "Error", text ? text : "");
  switch (type & 0xF) {
    case MB_ABORTRETRYIGNORE:
      return IDABORT;
    case MB_YESNOCANCEL:
    case MB_YESNO:
      return IDYES;
    case MB_RETRYCANCEL:
      return IDRETRY;
    default:
      return IDOK;
  }
}

// The frame log (the page's `log` parameter): per frame the music position
// aimed at and the one heard; per sync effect its code and where it sits in
// the music. The page's own audio clock is added by the page.
int frameCount = 0;
bool syncWatched = false;

void LogSync(HSYNC, uint32_t, uint32_t data, void*) {
  char line[96];
  std::snprintf(line, sizeof line, "sync code=%u at=%.4f time=%u", data, WebSoundHeardSeconds(),
                timeGetTime());
  WebPageLog(line);
}

// The positions a frame drew from are read when the frame before it has
// been presented (this hook runs then, after the present gave the page its
// turn), just before the next frame starts and reads the music.
double aimedBefore = 0, heardBefore = 0;

void LogFrame(DemoApp* app) {
  if (!syncWatched && app->music) {
    syncWatched = true;
    Engine.sound.BASS_ChannelSetSync(app->music, BASS_SYNC_MUSICFX, 1, &LogSync, nullptr);
  }
  if (app->currentEvent) {
    char line[200];
    std::snprintf(line, sizeof line,
                  "frame %d event=%d pos=%08x aimed=%.4f heard=%.4f time=%u flash=%u", ++frameCount,
                  CurrentEventIndex(app), CurrentTimelinePosition(app), aimedBefore, heardBefore,
                  app->frameTime.load(), app->flashStart.load());
    WebPageLog(line);
  } else {
    WebPageLog("loading");  // the loading screen's frames
  }
  aimedBefore = WebSoundAimedSeconds();
  heardBefore = WebSoundHeardSeconds();
}

}  // namespace

int main() {
  // WebGL 2 is OpenGL ES 3.0.
  setenv("ZORVENIA_GL", "es3", 1);
  PresentReport = &PageReportPresenter;
  SetMessageBoxResponder(&PageMessageBox);
  if (WebPageLogging()) SetDemoFrameHook(&LogFrame);
  DemoOptions options;
  options.buildTimeline = &BuildShowTimeline;
  options.archivePath = "/Zorvenia.alf";
  return RunDemo(options);
}
