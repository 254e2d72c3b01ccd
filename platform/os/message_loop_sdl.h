#pragma once
// Inside platform/: a look at the SDL events PeekMessageA collects, before
// they become messages. The dialogs (platform/ui) use it to feed their own
// windows' input to their drawing while the application's loop runs.

union SDL_Event;

// Sees every SDL event PeekMessageA takes from SDL; answering true consumes
// the event (no message is made of it). One hook at a time; null removes it.
// Returns the previous hook.
using OsSdlEventHook = bool (*)(const SDL_Event& event);
OsSdlEventHook OsSetSdlEventHook(OsSdlEventHook hook);

// Turns one SDL event into messages on the queue (as PeekMessageA does for
// each event it collects).
void OsQueueSdlEvent(const SDL_Event& event);
