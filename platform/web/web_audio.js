// Web Audio for the sound layer (web_audio_output.cpp): one AudioContext at
// the music's rate, blocks of 16-bit stereo scheduled back to back from the
// stream's start, and the stream time being heard now.
mergeInto(LibraryManager.library, {
  $ZvAudio: {
    ctx: null,
    start: 0,   // context time of the stream's first frame
    queued: 0,  // stream seconds scheduled so far
    rate: 44100,  // the music's frames per second
    fresh: true,
    // The context time leaving the speaker now: the context's own timestamp
    // of its output, else its current time less the whole output latency.
    outputTime: function() {
      var ctx = ZvAudio.ctx;
      if (ctx.getOutputTimestamp) {
        var ts = ctx.getOutputTimestamp();
        if (ts.performanceTime > 0 && ts.contextTime > 0)
          return ts.contextTime + (performance.now() - ts.performanceTime) / 1000;
      }
      return ctx.currentTime - (ctx.baseLatency || 0) - (ctx.outputLatency || 0);
    },
    // A stream that ran dry (the page was busy past what was queued) goes on
    // from now: its time moves on by the gap, which was silence.
    catchUp: function() {
      var ctx = ZvAudio.ctx;
      if (!ZvAudio.fresh && ZvAudio.start + ZvAudio.queued < ctx.currentTime) {
        var moved = ctx.currentTime + 0.01 - ZvAudio.queued - ZvAudio.start;
        ZvAudio.start += moved;
        Module['zorveniaAudioGaps'] = (Module['zorveniaAudioGaps'] || 0) + moved;
      }
    },
  },
  zv_audio_open__deps: ['$ZvAudio'],
  zv_audio_open: function(rate) {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    ZvAudio.rate = rate;
    try {
      ZvAudio.ctx = new Context({sampleRate: rate, latencyHint: 'interactive'});
    } catch (e) {
      // A browser that will not run at the music's rate resamples the blocks.
      try { ZvAudio.ctx = new Context({latencyHint: 'interactive'}); } catch (e2) { return 0; }
    }
    Module['zorveniaAudio'] = ZvAudio.ctx;
    // Pumped between frames and while the show waits (a dialog, loading).
    setInterval(function() { if (!ABORT) Module['_WebAudioPump'](); }, 5);
    return 1;
  },
  zv_audio_heard_seconds__deps: ['$ZvAudio'],
  zv_audio_heard_seconds: function() {
    var ctx = ZvAudio.ctx;
    if (!ctx || ctx.state !== 'running') return -1;
    if (ZvAudio.fresh) return 0;
    ZvAudio.catchUp();
    return Math.max(0, ZvAudio.outputTime() - ZvAudio.start);
  },
  zv_audio_queued_seconds__deps: ['$ZvAudio'],
  zv_audio_queued_seconds: function() { return ZvAudio.queued; },
  // Stream seconds scheduled past what the context renders now: what keeps
  // the stream from running dry. What is heard lags the rendering by the
  // output's latency, which grows on a busy machine: a queue measured from
  // what is heard would then leave the rendering nothing to play.
  zv_audio_ahead_seconds__deps: ['$ZvAudio'],
  zv_audio_ahead_seconds: function() {
    var ctx = ZvAudio.ctx;
    if (!ctx || ZvAudio.fresh) return 0;
    return ZvAudio.start + ZvAudio.queued - ctx.currentTime;
  },
  zv_audio_restart__deps: ['$ZvAudio'],
  zv_audio_restart: function() {
    ZvAudio.fresh = true;
    ZvAudio.queued = 0;
  },
  zv_audio_queue__deps: ['$ZvAudio'],
  zv_audio_queue: function(frames, count) {
    var ctx = ZvAudio.ctx;
    var rate = ZvAudio.rate;
    if (ZvAudio.fresh) {
      // A little ahead of the block being rendered, so the first one is whole.
      ZvAudio.start = ctx.currentTime + 0.02;
      ZvAudio.fresh = false;
    }
    ZvAudio.catchUp();
    var when = ZvAudio.start + ZvAudio.queued;
    var buffer = ctx.createBuffer(2, count, rate);
    var left = buffer.getChannelData(0), right = buffer.getChannelData(1);
    var base = frames >> 1;
    for (var i = 0; i < count; ++i) {
      left[i] = HEAP16[base + 2 * i] / 32768;
      right[i] = HEAP16[base + 2 * i + 1] / 32768;
    }
    var source = ctx.createBufferSource();
    source.buffer = buffer;
    source.connect(ctx.destination);
    source.start(when);
    ZvAudio.queued += count / rate;
  },
});
