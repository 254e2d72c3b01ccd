#pragma once
// platform/web: the browser's sound output seen from the program, for its
// frame log. Seconds of the music's output stream since BASS_Init.
//
// Threads: the page's one thread.

// What is being heard now.
double WebSoundHeardSeconds();
// What the picture aims at: heard plus the frame's look-ahead
// (SoundSetLookAhead), the position BASS_ChannelGetPosition answers.
double WebSoundAimedSeconds();
