#pragma once
// vantor-scene's command line, shared by its subcommands: the help text the
// manual page vantor-scene(1) matches, and the one parser and message path.
#include <string>

#include "tools/cli/command_line.h"

// The tool's parser: its name in messages and its help.
CommandLine& SceneToolLine();

// SOURCE and SCENE, the two operands every subcommand takes, checked: '-' is
// refused (a scene is read from a file), and the scene's '/' become the
// archive's '\'. Answers -1 to go on, else the usage status (printed).
int TakeSourceAndScene(std::string* source, std::string* scene);
