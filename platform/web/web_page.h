#pragma once
// platform/web: what the browser build asks of the page it runs in
// (web/site/zorvenia-page.js). The page owns what is around the canvas: its
// stage size, the words it shows under it, its log. Every call is harmless
// when the page gives nothing (a bare shell): sizes fall back to the
// viewport, words to the console.
//
// Threads: the page's one thread.

// The size the page can show the canvas at, in canvas pixels: the page's
// `size` parameter when given, else the browser window's inner size. The
// display modes offered are those that fit; full screen fills it.
void WebPageStageSize(int* width, int* height);

// The canvas now shows the window of that title (a dialog's caption; empty
// for the show's own) at that size, at its own size (false) or as the
// display covering the stage (true): the page lays it out accordingly.
void WebPageCanvasShown(const char* title, int width, int height, bool fullscreen);

// A line for the person watching (the program's own words, such as its line
// about playing silent), shown on the page and written to the console.
void WebPageNotice(const char* text);

// A box the program shows (a message box, an engine report), with its
// caption, shown on the page; the program goes on with the box's default.
void WebPageMessage(const char* caption, const char* text);

// True when the page was opened with the `log` parameter: the program then
// writes its frame and sync log through WebPageLog, one line per call.
bool WebPageLogging();
void WebPageLog(const char* line);
