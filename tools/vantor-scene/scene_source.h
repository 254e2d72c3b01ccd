#pragma once
// Where vantor-scene takes its files from, and how it reports failures.

// Makes SOURCE the place engine files come from: an archive is mounted, a
// directory becomes the working directory (names with backslashes are then
// opened as paths below it). Prints a message and answers false when SOURCE
// is neither (in the archive reader's words: missing, empty, truncated, not
// an archive), or when SCENE names a folder below a directory SOURCE.
bool OpenSceneSource(const char* source, const char* scene);

// Installs the tool's report handlers: an error prints the report (its number
// description, debug and details text) to standard error and ends the
// process with EngineReportStatus of the code (10 + its number); a warning prints the same and lets
// the load go on.
void InstallToolReportHandlers();
