// The wait for the page's next frame (web_window.cpp's OsSwapWindow): an
// Asyncify pause that ends at the next animation frame, or after a tenth of
// a second where the browser gives none (a page out of sight).
mergeInto(LibraryManager.library, {
  zv_wait_for_page_frame__deps: ['$callUserCallback', '$runtimeKeepalivePush', '$runtimeKeepalivePop'],
  zv_wait_for_page_frame: function() {
    Asyncify.handleSleep(function(wakeUp) {
      var woken = false;
      function wake() {
        if (woken) return;
        woken = true;
        runtimeKeepalivePop();
        // As for any callback: the program's end (its exit status) ends
        // the run quietly.
        callUserCallback(wakeUp);
      }
      runtimeKeepalivePush();
      requestAnimationFrame(wake);
      setTimeout(wake, 100);
    });
  },
});
