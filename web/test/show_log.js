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
      syncs.push({code: Number(f.code), at: Number(f.at), framesBefore: frames.length});
    }
  }
  return {frames, syncs};
}

// For each flash sync: the frame that should show it first (the first that
// aims at or past it), the frame that did (the next one drawn: syncs fire
// between frames, and the show starts its flash with that frame, whose flash
// start it logs changed), how many frames later that was, and the offset
// between what that frame aimed at and the sync.
function checkFlashes(log) {
  const results = [];
  for (const sync of log.syncs.filter((s) => s.code === kFlashCode)) {
    const shown = sync.framesBefore;
    const due = log.frames.findIndex((f) => f.aimed >= sync.at);
    if (due < 0 || shown >= log.frames.length) continue;  // past the stretch logged
    const started = shown === 0 || log.frames[shown].flash !== log.frames[shown - 1].flash;
    results.push({
      at: sync.at, started, framesLate: shown - due, offsetSeconds: log.frames[shown].aimed - sync.at,
    });
  }
  return results;
}

module.exports = {parseLog, checkFlashes};
