#pragma once
// demo/show: the show script of Zorvenia and the event classes of its parts.
//
// BuildShowTimeline appends the thirteen events of the show to the
// application's timeline, in play order. Each constructor loads its scene and
// pictures (reported by the engine on failure) and registers its position
// syncs, so the owner's first module (music) and second module (secondMusic)
// must be loaded before, and PrepareEvents and playback must come after.
// Call once, from the start-up sequence.
//
//   #  start  event                     scene
//   1     0   BlankEvent                none (the first frames)
//   2     1   TunnelEvent               scenes\tunnel.lws       tunnel_event.h
//   3     8   LandscapeEvent            scenes\landscape.lws    landscape_event.h
//   4    16   SceneEvent                scenes\picture.lws
//   5    19   SceneEvent, clip 0.01-750 scenes\CubeWorld.lws
//   6    23   ZoomBlurEvent             scenes\500.lws          zoom_blur_event.h
//   7    26   BallsEvent                scenes\balls.lws        balls_event.h
//   8    28   SssEvent                  scenes\Sss.lws          sss_event.h
//   9    38   HiddenWorldEvent          scenes\hidden_world.lws simple_events.h
//  10    40   LastActionEvent           scenes\last_action.lws  last_action_event.h
//  11    44   CreditsEvent (hands over to the second module)  credits_event.h
//  12    56   ExitEvent (ends the show, second module)        simple_events.h
//  13   255   BlankEvent: end marker, never current
//
// Starts are orders of the first module up to event 10, of the second module
// from event 11 on; every event starts at row 0.
//
// Threads: the application's thread.

class DemoApp;

void BuildShowTimeline(DemoApp* app);

// The part the event at `index` of that timeline (0 = the first) plays, in
// words, for people reading a tool's progress: "tunnel", "landscape", ...;
// "opening" for the first frames, "end" for the exit event and the marker.
// Keep in step with BuildShowTimeline.
const char* ShowPartName(int index);
