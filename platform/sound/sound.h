#pragma once
// platform/sound: the tracker-music library the show talks to, rebuilt on
// libopenmpt (decoding, mixing, pattern queries), libpulse and SDL2 audio.
//
// Index (grep for the markers):
//   [SECTION] What it emulates, what it does not
//   [SECTION] Devices and output
//   [SECTION] Position format
//   [SECTION] Syncs and threads
//   [SECTION] Ownership, handles and failure
//   [SECTION] Types and constants
//   [SECTION] Library calls
//   [SECTION] Offline mode (our own addition)
//   [SECTION] Aiming at the picture (our own addition)
//
// [SECTION] What it emulates, what it does not
//   Emulated: the calls the demo makes, under their own names and with their
//   arguments (BASS_Init ... BASS_MusicFree below). Tracker modules (.it, .mod and
//   whatever else libopenmpt reads) are loaded from memory or from a file, played
//   once from the start or from an order/row, and report an order/row position;
//   position syncs and sync-effect syncs call back; output volume, per-module
//   volume, amplification and panning separation act on what is heard.
//   Not emulated: samples, streams, recording, 3D, DSP/FX, CD, error codes
//   (failures are the 0 / 0xFFFFFFFF results), looping modules (a module always
//   stops at its end), the frequency and panning attributes (accepted, ignored),
//   other sync types, device enumeration.
//
// [SECTION] Devices and output
//   BASS_Init device 0: the default output, 16-bit stereo at the given rate
//   (44100 in the show). When a PulseAudio server (or PipeWire's PulseAudio
//   service) answers and SDL_AUDIODRIVER names no other driver, the library
//   talks to it directly through libpulse: a stream with 40 ms of buffer (or
//   PULSE_LATENCY_MSEC), whose timing reports tell what has left the sink.
//   Otherwise SDL's default audio device (ALSA and the others), 512-frame
//   buffers, whose latency is taken as SDL's two buffers. ALSA's own error
//   lines are silenced; why device 0 did not open is SoundOutputError.
//   The server's stream lost while playing (its sink removed, the server gone):
//   the library says so once on standard error under the program's name, the
//   modules play on on the clock as if heard, and every second a new stream is
//   tried on the server's default sink; when one opens, the sound comes back.
//   Device -2: no output. A clock thread decodes at real-time pace, so positions
//   advance and syncs fire as if heard. Output is running from BASS_Init on;
//   BASS_Stop halts it (and every module), BASS_Start resumes it.
//   Offline (SoundUseOffline before BASS_Init): no thread at all; decoding moves
//   only when the caller asks SoundRender for frames. See the last section.
//
// [SECTION] Position format
//   BASS_ChannelGetPosition answers order in the low 16 bits and
//   row x scaler + part in the high 16 bits, where part = tick x scaler / speed
//   (with scaler 10: tenths of a row from the tick inside the row). It is the
//   position being heard, plus the look-ahead the caller set (SoundSetLookAhead):
//   on device 0 it trails the decoder by the whole output latency; on -2 and
//   offline nothing is buffered and there is no look-ahead. Inside a sync
//   callback it is the position of the row that fired the sync. Rows start at the exact frame where
//   the decoder starts them (libopenmpt renders a tick's first frame after the
//   tick's row is processed); a tempo slide inside a row can make a row start a
//   few frames late. A module that played to its end keeps its last position.
//
// [SECTION] Syncs and threads
//   Type BASS_SYNC_MUSICPOS (0): param = order (low 16) | row (high 16), 0xFFFF in
//   either half matches any; fires each time such a row starts; data = the
//   row's position (order | row << 16).
//   Type BASS_SYNC_MUSICFX (3): fires once per sync-effect command in a row that
//   starts (E8x in MOD/XM, S2x in IT/S3M/MPTM, in channel order); with param 1
//   data = x, with param 0 data = the row's position. The commands are markers
//   only: the loader clears them from the copy it plays (OpenMPT would pan a MOD
//   channel on E8x and change an IT note's finetune on S2x).
//   Syncs of one module fire in row order; syncs of several modules in order of
//   the frame where their rows start. They run on the library's audio thread
//   (SDL's callback thread on device 0, the clock thread on -2, the caller of
//   SoundRender offline), with the library's lock held: a callback may call
//   any call here except BASS_Init, BASS_Free and SoundRender, and calls it makes
//   take effect from the next block of frames (at most 512 frames later).
//   Device 0 fires a sync when its row is heard, or the look-ahead before (with
//   SDL, at the start of the block holding it, give or take a block). Keep
//   callbacks short: they delay the audio.
//   Every other call may come from any thread; calls are serialised by one lock.
//
// [SECTION] Ownership, handles and failure
//   BASS_MusicLoad copies the module: the caller may free its image right after
//   the call. A memory load needs the image's length: length 0 cannot be bounded
//   and is refused. A truncated or corrupt module is refused (0), never read past
//   its end. Handles are nonzero, never reused within a process; a call with 0,
//   a freed or a foreign handle does nothing and answers failure (0, or
//   0xFFFFFFFF for the position). BASS_Free releases every module.
#include <cstdint>

// [SECTION] Types and constants
typedef uint32_t HMUSIC;  // a loaded module (also its playback channel); 0 = none
typedef uint32_t HSYNC;   // a registered sync; 0 = none

// A sync callback: (sync handle, channel it was set on, data, user value).
typedef void SYNCPROC(HSYNC handle, uint32_t channel, uint32_t data, void* user);

constexpr int BASS_DEVICE_DEFAULT = 0;   // default audio output
constexpr int BASS_DEVICE_NOSOUND = -2;  // no output, decoding on a clock

constexpr uint32_t BASS_MUSIC_RAMP = 1;  // load/play flag: volume ramping on

constexpr uint32_t BASS_SYNC_MUSICPOS = 0;  // a row starts at an order/row
constexpr uint32_t BASS_SYNC_MUSICFX = 3;   // a sync-effect command plays

constexpr uint32_t BASS_ACTIVE_STOPPED = 0;  // BASS_ChannelIsActive answers
constexpr uint32_t BASS_ACTIVE_PLAYING = 1;

constexpr uint32_t BASS_POSITION_ERROR = 0xFFFFFFFFu;

// [SECTION] Library calls. Nonzero means success unless said otherwise.

// Opens `device` (0 or -2; any device when offline mode is chosen) at `freq` Hz
// (8000..192000), stereo. `flags` and `window` are not used. Fails when already
// initialised or when the output cannot be opened (then try -2).
int BASS_Init(int device, uint32_t freq, uint32_t flags, void* window);

// Closes the output and frees every module. Not from a callback.
int BASS_Free(void);

// Resumes the output after BASS_Stop (a new output is running already).
int BASS_Start(void);

// Halts the output and stops every module (their positions stay).
int BASS_Stop(void);

// Output volume, 0 (silent) .. 100 (full, the default), linear.
int BASS_SetVolume(uint32_t volume);

// Loads a module. mem nonzero: `file` points to the image, `length` bytes from
// `offset` (length 0 is refused). mem 0: `file` is a path; `length` 0 reads to
// the end. flags: BASS_MUSIC_RAMP or 0. Answers the handle, 0 on failure. The
// module starts stopped at order 0, row 0, scaler 1, volume 100, amplify 50.
HMUSIC BASS_MusicLoad(int mem, const void* file, uint32_t offset, uint32_t length, uint32_t flags);

// Stops and releases the module; its handle and syncs become invalid.
int BASS_MusicFree(HMUSIC handle);

// Rows are reported times `scale` (1..256) from now on.
int BASS_MusicSetPositionScaler(HMUSIC handle, uint32_t scale);

// Panning separation 0 (mono) .. 100 (double width); 50 is the module's own.
int BASS_MusicSetPanSep(HMUSIC handle, uint32_t pan);

// Amplification 0 .. 100; 50 is unity gain, 65 is x1.3.
int BASS_MusicSetAmplify(HMUSIC handle, uint32_t amp);

// Plays on from where the module was stopped (its start after loading); a
// module that played to its end starts again from order 0, row 0.
int BASS_MusicPlay(HMUSIC handle);

// Plays from `pos` (order low 16 | row high 16). flags: -1 keeps the ramping
// choice, else as for BASS_MusicLoad. reset nonzero: every note stops and the
// module's state (tempo, speed, volumes) is as it would be on reaching `pos`;
// zero: the sounding channels carry on. Fails for an order or row the module
// does not have. The position continues from `pos`; later syncs fire as usual.
int BASS_MusicPlayEx(HMUSIC handle, uint32_t pos, int flags, int reset);

// Registers a sync (see [SECTION] Syncs and threads). Answers the sync handle,
// 0 for an unknown type, channel or a null callback. Syncs live until the module
// is freed.
HSYNC BASS_ChannelSetSync(uint32_t handle, uint32_t type, uint32_t param, SYNCPROC* proc,
                          void* user);

// The heard position (see [SECTION] Position format); BASS_POSITION_ERROR for an
// invalid handle.
uint32_t BASS_ChannelGetPosition(uint32_t handle);

// Stops the module; its position stays and pending syncs are dropped.
int BASS_ChannelStop(uint32_t handle);

// volume 0..100 (-1 keeps it); freq (-1 = unchanged) and pan (-101 = unchanged)
// are accepted and ignored. Fails for a volume outside -1..100.
int BASS_ChannelSetAttributes(uint32_t handle, int freq, int volume, int pan);

// BASS_ACTIVE_PLAYING while the module is decoding, else BASS_ACTIVE_STOPPED
// (also for an invalid handle).
uint32_t BASS_ChannelIsActive(uint32_t handle);

// [SECTION] Offline mode (our own addition, for zorvenia-capture and tests)
//   Chosen before BASS_Init; the next BASS_Init then opens the offline mixer
//   whatever device it is asked for, so the show's own start-up code runs
//   unchanged. Nothing decodes until SoundRender is called.

// Nonzero: the next BASS_Init opens the offline mixer. Takes effect at BASS_Init.
void SoundUseOffline(int on);

// Offline only, never from a callback: decodes exactly `frames` frames of every
// playing module, mixes them into `out` (interleaved stereo 16-bit,
// 2 x frames values; may be null) and fires the syncs whose rows start in them,
// in order, after each block of at most 512 frames. Answers `frames`, or 0 when
// not offline.
uint32_t SoundRender(int16_t* out, uint32_t frames);

// The output frame being heard (frames since BASS_Init); inside a sync callback,
// the frame where the sync's row starts.
uint64_t SoundOutputFrame(void);

// Frames mixed since BASS_Init: on device 0 what was handed to the output, of
// which SoundOutputFrame is the one being heard.
uint64_t SoundMixedFrames(void);

// [SECTION] Aiming at the picture (our own addition)
//   A frame drawn now reaches the screen some time later. The demo runtime
//   calls this from its main thread once per frame, before it reads the
//   position, with the time it expects the frame to take to be drawn and
//   presented; from then on BASS_ChannelGetPosition answers, and syncs fire
//   for, the heard position plus that time (at most 250 ms), so what the frame
//   shows is in step with what is heard when it is seen. Device 0 only: on -2
//   and offline (the capture, whose clock already names each frame's instant)
//   it has no effect. 0 (the default) aims at the heard position.
void SoundSetLookAhead(uint32_t microseconds);

// Why the last BASS_Init of device 0 could not open an output ("" when it
// did), for the program's one line about playing silent.
const char* SoundOutputError(void);
