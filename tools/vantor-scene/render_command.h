#pragma once
// `vantor-scene render SOURCE SCENE --frame F --size WxH --out FILE.png
//  [--bpp 16|32] [--overlay TEST] [--window]`, or `--frames A:B:STEP --out DIR`
// for a sequence: renders frames of a scene as the show does and writes them
// as PNG files. Headless unless --window.
//
// `vantor-scene play SOURCE SCENE [--size WxH] [--bpp 16|32]`: plays the scene
// in a window in real time at its frames per second, looping; Esc closes it.

// argv holds the arguments after the subcommand's name. Answer the exit status.
int RunRenderCommand(int argc, char** argv);
int RunPlayCommand(int argc, char** argv);
