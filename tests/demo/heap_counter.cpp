// Counts the heap allocations this program's own code makes, for
// import_recorders.h's `countAllocations`: the program's own operator new
// and new[] (the replaceable allocation functions of the language), and,
// outside AddressSanitizer builds (whose runtime owns the C heap functions
// and operator delete), its own malloc, calloc and realloc over glibc's. A
// call counts only when it comes from this program's code (its return
// address lies in the program's text), not from a shared library such as
// the GL driver.
#include <dlfcn.h>

#include <cstdlib>
#include <new>

#include "tests/demo/import_recorders.h"

extern "C" {
// The bounds of this program's code, from the linker.
extern const char __executable_start[];
extern const char etext[];
}

namespace {

// Reads the count flags only: nothing here may allocate.
inline void Count(const void* caller) {
  if (!seams::countAllocations) return;
  const char* address = static_cast<const char*>(caller);
  if (address >= __executable_start && address < etext) ++seams::allocations;
}

}  // namespace

#if !defined(__SANITIZE_ADDRESS__)
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);

void* malloc(size_t size) {
  Count(__builtin_return_address(0));
  return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) {
  Count(__builtin_return_address(0));
  return __libc_calloc(count, size);
}

void* realloc(void* block, size_t size) {
  Count(__builtin_return_address(0));
  return __libc_realloc(block, size);
}
}  // extern "C"
#endif

#if defined(__SANITIZE_ADDRESS__)
namespace {

// Under AddressSanitizer the block comes from the sanitizer's own operator
// new (the next definition after this program's), so that its operator
// delete, which stays in place, frees what it expects.
using NewFunction = void* (*)(size_t);
void* NextNew(const char* name, NewFunction* slot, size_t size) {
  if (!*slot) *slot = reinterpret_cast<NewFunction>(dlsym(RTLD_NEXT, name));
  return (*slot)(size);
}
NewFunction nextNew = nullptr;
NewFunction nextNewArray = nullptr;

}  // namespace

void* operator new(size_t size) {
  Count(__builtin_return_address(0));
  return NextNew("_Znwm", &nextNew, size);
}

void* operator new[](size_t size) {
  Count(__builtin_return_address(0));
  return NextNew("_Znam", &nextNewArray, size);
}
#else
namespace {

// The block behind operator new, uncounted (the caller was counted).
void* NewBlock(size_t size) {
  void* block = __libc_malloc(size ? size : 1);
  if (!block) throw std::bad_alloc();
  return block;
}

}  // namespace

void* operator new(size_t size) {
  Count(__builtin_return_address(0));
  return NewBlock(size);
}

void* operator new[](size_t size) {
  Count(__builtin_return_address(0));
  return NewBlock(size);
}

void operator delete(void* block) noexcept {
  std::free(block);
}
void operator delete[](void* block) noexcept {
  std::free(block);
}
void operator delete(void* block, size_t) noexcept {
  std::free(block);
}
void operator delete[](void* block, size_t) noexcept {
  std::free(block);
}
#endif
