/*
 * Replaces the global new and delete so that allocations made on a thread between Start and Stop
 * add to one atomic total, while every allocation still goes through malloc and free.
 */
#include "tests/acquisition/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Only the thread that started counting counts: the live loop's, not a recorder's worker.
thread_local bool counting = false;
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  if (counting) allocations.fetch_add(1);
  // A zero-byte request gets one byte, so a successful new never yields null.
  if (void* block = std::malloc(size ? size : 1)) return block;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void operator delete(void* block) noexcept {
  std::free(block);
}
void operator delete[](void* block) noexcept {
  std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
  std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  std::free(block);
}

namespace allocation_counter {
void Start() {
  allocations = 0;
  counting = true;
}
long Stop() {
  counting = false;
  return allocations;
}
}  // namespace allocation_counter
