/*
 * Builds the show's timeline by constructing each part's event in play order and appending it to
 * the application. The constructors load scenes and register syncs, so both modules must be loaded
 * first. ShowPartName maps a timeline index to a readable label from a table kept parallel to the
 * AddEvent calls.
 */
#include "demo/show/show_script.h"

#include "demo/runtime/demo_app.h"
#include "demo/show/balls_event.h"
#include "demo/show/credits_event.h"
#include "demo/show/landscape_event.h"
#include "demo/show/last_action_event.h"
#include "demo/show/simple_events.h"
#include "demo/show/sss_event.h"
#include "demo/show/tunnel_event.h"
#include "demo/show/zoom_blur_event.h"

void BuildShowTimeline(DemoApp* app) {
  app->AddEvent(new BlankEvent(0, 0, app));
  app->AddEvent(new TunnelEvent(1, 0, app));
  app->AddEvent(new LandscapeEvent(8, 0, app));
  // A plain scene with no part class of its own.
  app->AddEvent(new SceneEvent(16, 0, app, "scenes\\picture.lws"));

  auto* cubeWorld = new SceneEvent(19, 0, app, "scenes\\CubeWorld.lws");
  // Clip distances are set after construction and before AddEvent.
  cubeWorld->scene.camera.near = 0.01f;
  cubeWorld->scene.camera.far = 750.0f;
  app->AddEvent(cubeWorld);

  app->AddEvent(new ZoomBlurEvent(23, 0, app));
  app->AddEvent(new BallsEvent(26, 0, app));
  app->AddEvent(new SssEvent(28, 0, app));
  app->AddEvent(new HiddenWorldEvent(38, 0, app, "scenes\\hidden_world.lws"));
  app->AddEvent(new LastActionEvent(40, 0, app));
  app->AddEvent(new CreditsEvent(44, 0, app));
  app->AddEvent(new ExitEvent(56, 0, app));
  // The 255 start marks the list's end.
  app->AddEvent(new BlankEvent(255, 0, app));
}

const char* ShowPartName(int index) {
  // Keep in step with BuildShowTimeline, one name per AddEvent.
  static const char* const kNames[] = {
      "opening", "tunnel",       "landscape",   "picture", "cube world", "zoom blur", "balls",
      "Sss",     "hidden world", "last action", "credits", "end",        "end"};
  constexpr int kCount = static_cast<int>(sizeof kNames / sizeof kNames[0]);
  // 13 names: any index outside 0..12, negative included, answers "?".
  return index >= 0 && index < kCount ? kNames[index] : "?";
}
