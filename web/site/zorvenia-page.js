// The page around the program (demo/web_main.cpp, platform/web/web_page.h):
// fetches the content archive into the program's file system, keeps the
// settings in the browser's storage, turns the URL parameters into the
// program's environment, lets the key that starts the show start the audio
// and full screen, and says how the show ended.
//
// URL parameters: order=N starts the first module at order N (as
// ZORVENIA_START_ORDER), size=WxH shows the page as if its window were that
// size (the display modes offered fit it), log writes a line per frame and
// per sync to the console ("zorvenia-log ...").
'use strict';
(function () {
  const params = new URLSearchParams(location.search);
  const sizeMatch = /^(\d+)x(\d+)$/.exec(params.get('size') || '');
  const order = params.get('order');
  const statusLine = document.getElementById('status');
  const messages = document.getElementById('messages');
  const ending = document.getElementById('ending');
  const canvas = document.getElementById('canvas');

  // The settings file of HKEY_LOCAL_MACHINE\Software\VantorII, kept in the
  // browser's storage under that key's name.
  const settingsKey = 'HKEY_LOCAL_MACHINE\\Software\\VantorII';
  const settingsFolder = '/home/web_user/.config/VantorII';
  const settingsFile = settingsFolder + '/registry';

  let shownMessage = false;

  function say(text) { statusLine.textContent = text; }

  // What the program's end status means (README: exit statuses).
  function endingWords(status) {
    const engine = {
      1: 'through its exit: its end, Esc, Exit in the setup dialog, or after its message',
      2: 'the engine reported an incorrect file', 3: 'the engine ran out of memory',
      4: 'the engine reported a feature not supported', 5: 'the engine reported a structures overflow',
      6: 'the engine reported an invalid structure', 7: 'the engine reported a display or 3D device failure',
      255: 'the engine reported an internal failure',
      256: 'the missing graphics capability was not accepted',
      0: 'its window was closed',
    };
    return engine[status] || 'with an unknown status';
  }

  const page = {
    logging: params.has('log'),
    stageWidth() { return sizeMatch ? Number(sizeMatch[1]) : window.innerWidth; },
    stageHeight() { return sizeMatch ? Number(sizeMatch[2]) : window.innerHeight; },
    canvasShown(title, width, height, fullscreen) {
      document.body.classList.toggle('fullscreen', fullscreen);
      say('');
      console.log('zorvenia-canvas ' + width + 'x' + height + (fullscreen ? ' full' : ' window') +
                  ' "' + title + '"');
    },
    notice(text) {
      console.log(text);
      const p = document.createElement('p');
      p.textContent = text;
      messages.appendChild(p);
    },
    message(caption, text) {
      console.log('[' + caption + '] ' + text);
      shownMessage = true;
      const h = document.createElement('h2');
      h.textContent = caption;
      const pre = document.createElement('pre');
      pre.textContent = text;
      messages.append(h, pre);
    },
  };

  function restoreSettings() {
    const saved = localStorage.getItem(settingsKey);
    if (saved !== null) {
      FS.mkdirTree(settingsFolder);
      FS.writeFile(settingsFile, saved);
    }
    // The settings store writes a whole new file and renames it into place.
    const rename = FS.rename;
    FS.rename = function (from, to) {
      rename(from, to);
      if (to === settingsFile) localStorage.setItem(settingsKey, FS.readFile(to, {encoding: 'utf8'}));
    };
  }

  function fetchArchive() {
    Module.addRunDependency('Zorvenia.alf');
    say('Loading the content…');
    fetch('Zorvenia.alf')
      .then(function (response) { return response.ok ? response.arrayBuffer() : null; })
      .catch(function () { return null; })
      .then(function (data) {
        // Without it the program says it cannot open its archive.
        if (data) FS.writeFile('/Zorvenia.alf', new Uint8Array(data));
        say('');
        Module.removeRunDependency('Zorvenia.alf');
      });
  }

  // The key that starts the show is the gesture the browser wants before it
  // plays sound or goes full screen.
  function gesture(event) {
    const audio = Module.zorveniaAudio;
    if (audio && audio.state === 'suspended') audio.resume().catch(function () {});
    if (event.type === 'keydown' && event.key === 'Enter' && !document.fullscreenElement &&
        document.documentElement.requestFullscreen) {
      document.documentElement.requestFullscreen().catch(function () {});
    }
  }
  document.addEventListener('keydown', gesture, true);
  document.addEventListener('mousedown', gesture, true);

  function ended(status) {
    // What was queued for the speaker stops with the program.
    if (Module.zorveniaAudio) Module.zorveniaAudio.close().catch(function () {});
    document.body.classList.remove('fullscreen');
    if (document.fullscreenElement) document.exitFullscreen().catch(function () {});
    say('');
    document.getElementById('ending-text').textContent =
      'The show ended with status ' + status + ': ' + endingWords(status) +
      (shownMessage ? ' (its words are above).' : '.');
    ending.hidden = false;
    console.log('zorvenia-ended status=' + status);
  }
  document.getElementById('again').addEventListener('click', function () { location.reload(); });

  window.Module = {
    canvas: canvas,
    zorveniaPage: page,
    preRun: [function () {
      if (order !== null) ENV.ZORVENIA_START_ORDER = order;
      restoreSettings();
      fetchArchive();
    }],
    // The program's standard output and error are its words, not the page's
    // errors; what it says on standard error (its reports when it cannot
    // draw them) is shown on the page too, emscripten's own notes are not.
    print: function (text) { console.log(text); },
    printErr: function (text) {
      console.log(text);
      if (!/^emscripten_/.test(text)) {
        const line = document.createElement('pre');
        line.textContent = text;
        messages.appendChild(line);
      }
    },
    onExit: ended,
    onAbort: function (what) {
      say('The program stopped: ' + what);
      console.log('zorvenia-ended aborted');
    },
  };
  say('Loading the program…');
})();
