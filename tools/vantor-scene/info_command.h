#pragma once
// `vantor-scene info SOURCE SCENE [--frame F]`: loads a scene and prints, one
// line per item, what it holds; with --frame also its evaluation at frame F.

// argv holds the arguments after "info". Answers the process exit status.
int RunInfoCommand(int argc, char** argv);
