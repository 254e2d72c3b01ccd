#pragma once
// Line reading for LightWave scene files, shared by the scene reader and the
// motion reader. Streams are opened in text mode; a CR before the newline is
// dropped as Windows' text mode would.
//
// Threads: the engine's one thread only.

#include <cstdio>

// The next non-empty line, without its line end, in buffer (size bytes);
// the empty string at the end of the input. Lines longer than size - 2
// characters arrive in pieces.
void ReadSceneLine(char* buffer, int size, FILE* stream);

// Reads lines until one begins with keyword: answers the number of lines
// read (at least 1) with that line in buffer, or 0 at the end of the input.
int FindSceneLine(const char* keyword, char* buffer, int size, FILE* stream);
