// The checker's own C++ allocations go to mimalloc. The C allocator (malloc and free)
// stays the C library's, so zstd and every other C library keep the system allocator;
// see CMakeLists.txt for how the link keeps mimalloc from replacing malloc.
#include <mimalloc.h>

#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

namespace {

[[noreturn]] void allocation_failed(std::size_t size) noexcept {
  // No allocation here: the line is built in a fixed buffer and written with one call.
  char line[64] = "memory allocation of ";
  std::size_t used = std::strlen(line);
  used = static_cast<std::size_t>(std::to_chars(line + used, line + sizeof line, size).ptr - line);
  constexpr std::string_view tail = " bytes failed\n";
  std::memcpy(line + used, tail.data(), tail.size());
  used += tail.size();
  [[maybe_unused]] auto written = ::write(STDERR_FILENO, line, used);
  std::abort();
}

void* allocate(std::size_t size, std::size_t alignment) noexcept {
  void* p = mi_malloc_aligned(size, alignment);
  if (p == nullptr) allocation_failed(size);
  return p;
}

constexpr std::size_t kDefaultAlignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

}  // namespace

void* operator new(std::size_t size) { return allocate(size, kDefaultAlignment); }
void* operator new[](std::size_t size) { return allocate(size, kDefaultAlignment); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size, kDefaultAlignment); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size, kDefaultAlignment); }
void* operator new(std::size_t size, std::align_val_t al) { return allocate(size, static_cast<std::size_t>(al)); }
void* operator new[](std::size_t size, std::align_val_t al) { return allocate(size, static_cast<std::size_t>(al)); }
void* operator new(std::size_t size, std::align_val_t al, const std::nothrow_t&) noexcept {
  return allocate(size, static_cast<std::size_t>(al));
}
void* operator new[](std::size_t size, std::align_val_t al, const std::nothrow_t&) noexcept {
  return allocate(size, static_cast<std::size_t>(al));
}

void operator delete(void* p) noexcept { mi_free(p); }
void operator delete[](void* p) noexcept { mi_free(p); }
void operator delete(void* p, std::size_t) noexcept { mi_free(p); }
void operator delete[](void* p, std::size_t) noexcept { mi_free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { mi_free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { mi_free(p); }
void operator delete(void* p, std::align_val_t) noexcept { mi_free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { mi_free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { mi_free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { mi_free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { mi_free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { mi_free(p); }
