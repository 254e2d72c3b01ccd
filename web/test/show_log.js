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
        gaps: Number(f.gaps), page: Number(f.page),
      });
    } else if (line.startsWith('zorvenia-log sync ')) {
      const f = fields(line);
      syncs.push({code: Number(f.code), at: Number(f.at), framesBefore: frames.length});
    }
  }
  return {frames, syncs};
}

// For each flash sync: the frame that should show it first (the first that
// aims at or past it) and the frame that did, how many frames later that
// was, and the offset between what that frame aimed at and the sync. Syncs
// fire while a frame is presented, before its log line; the show keeps that
// frame's time as the flash's start, and the first frame drawn after it
// (a later time) is the first with the flash.
function checkFlashes(log) {
  const results = [];
  for (const sync of log.syncs.filter((s) => s.code === kFlashCode)) {
    const logged = log.frames[sync.framesBefore];
    if (!logged) continue;  // past the stretch logged
    const started = sync.framesBefore === 0 || logged.flash !== log.frames[sync.framesBefore - 1].flash;
    const shown = log.frames.findIndex((f) => f.time > logged.flash);
    const due = log.frames.findIndex((f) => f.aimed >= sync.at);
    if (shown < 0 || due < 0) continue;
    results.push({at: sync.at, started, framesLate: shown - due, offsetSeconds: log.frames[shown].aimed - sync.at});
  }
  return results;
}

module.exports = {parseLog, checkFlashes};
