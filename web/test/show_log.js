// The program's frame and sync log (the page's `log` parameter): frames with
// the music position they aimed at and the one heard, syncs with where they
// sit in the music, and where each white flash first reached the screen.
'use strict';

const kFlashCode = 2;

function fields(line) {
  const out = {};
  for (const match of line.matchAll(/(\w+)=(\S+)/g)) out[match[1]] = match[2];
  return out;
}

function parseLog(lines) {
  const frames = [], syncs = [];
  for (const line of lines) {
    if (line.startsWith('zorvenia-log frame ')) {
      const f = fields(line);
      frames.push({
        index: Number(line.split(' ')[2]), pos: parseInt(f.pos, 16), aimed: Number(f.aimed),
        heard: Number(f.heard), time: Number(f.time), flash: Number(f.flash), clock: Number(f.clock),
      });
    } else if (line.startsWith('zorvenia-log sync ')) {
      const f = fields(line);
      syncs.push({code: Number(f.code), at: Number(f.at), time: Number(f.time)});
    }
  }
  return {frames, syncs};
}

// For each flash sync: the frame that should show it first (the first that
// aims at or past it), the frame that did (the first drawn after the sync's
// moment, timeGetTime milliseconds), how many frames later that was, and the
// offset between what that frame aimed at and the sync.
function checkFlashes(log) {
  const results = [];
  for (const sync of log.syncs.filter((s) => s.code === kFlashCode)) {
    const due = log.frames.findIndex((f) => f.aimed >= sync.at);
    const shown = log.frames.findIndex((f) => Math.abs(f.flash - sync.time) <= 2 && f.time >= f.flash);
    if (due < 0 || shown < 0) continue;  // past the stretch logged
    results.push({
      at: sync.at, framesLate: shown - due, offsetSeconds: log.frames[shown].aimed - sync.at,
    });
  }
  return results;
}

module.exports = {parseLog, checkFlashes};
