#pragma once
// The engine's counting allocator. Every block the engine keeps comes from
// EngineAlloc, zero-filled, and goes back through EngineFree; the bytes held
// are counted in EngineBytesInUse (shown as "Bytes used" in reports).
//
// Threads: the engine's one thread only; the count is a plain variable.

#include <cstdint>

// Sum of the usable sizes of all blocks currently held.
extern uint32_t EngineBytesInUse;

// A zero-filled block of `count` bytes. On failure reports NotEnoughMemory
// through the error handler and returns nullptr if the handler returns.
void* EngineAlloc(uint32_t count);

// Gives a block back and lowers the count by its usable size; nullptr is ignored.
void EngineFree(void* block);
