/*
 * Checks a candidate driver library from its headers alone: the identification bytes, the ELF
 * header, the program header table and the file extent of each loadable segment. Each is read with
 * pread and bounded by the file size from fstat. Class, byte order and machine are compared with
 * the running program's own header, and a mismatch gives OtherMachine. Any other flaw gives
 * Unusable with a reason sentence.
 */
#include "driver/elf_library_check.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <vector>

// The running program's own ELF header, placed by the linker: it tells what "this
// machine" is.
extern "C" const ElfW(Ehdr) __ehdr_start __attribute__((visibility("hidden")));

namespace {

using Verdict = ElfLibraryCheck::Verdict;
using Result = ElfLibraryCheck::Result;

Result Unusable(std::string reason) {
  return {Verdict::Unusable, std::move(reason)};
}

Result OtherMachine() {
  return {Verdict::OtherMachine, "it is built for another kind of machine"};
}

// A file opened for reading its headers, closed when done.
class OpenFile {
 public:
  explicit OpenFile(const std::string& path)
      // No blocking on a FIFO that carries the library's name.
      : descriptor_(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {}
  ~OpenFile() {
    if (descriptor_ >= 0) close(descriptor_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  int Descriptor() const { return descriptor_; }
  // Reads exactly `size` bytes at `offset`; false on a short read or an error.
  bool ReadAt(void* into, size_t size, off_t offset) const {
    auto* bytes = static_cast<char*>(into);
    while (size > 0) {
      const ssize_t got = pread(descriptor_, bytes, size, offset);
      // A read interrupted by a signal is retried. A read of zero bytes means the file ended
      // before `size` bytes arrived.
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;
      bytes += got;
      size -= static_cast<size_t>(got);
      offset += got;
    }
    return true;
  }

 private:
  int descriptor_;
};

// Whether `count` bytes from `offset` lie inside a file of `fileSize` bytes, without
// overflow whatever the header claims.
bool Inside(uint64_t offset, uint64_t count, uint64_t fileSize) {
  // Testing the offset first keeps fileSize - offset from wrapping. For example, offset 100, count
  // 2^64-1 and size 200 passes the first test and fails the second.
  return offset <= fileSize && count <= fileSize - offset;
}

std::string CutShort(const std::string& what, uint64_t offset, uint64_t count, uint64_t fileSize) {
  // The end saturates at UINT64_MAX instead of wrapping, so the message never names an end below
  // the offset.
  const uint64_t end = offset > UINT64_MAX - count ? UINT64_MAX : offset + count;
  return "it is incomplete: " + what + " ends at byte " + std::to_string(end) +
         " but the file has " + std::to_string(fileSize) + " bytes";
}

}  // namespace

ElfLibraryCheck::Result ElfLibraryCheck::Examine(const std::string& path) {
  const OpenFile file(path);
  if (file.Descriptor() < 0) return Unusable(std::system_category().message(errno));
  struct stat status {};
  if (fstat(file.Descriptor(), &status) != 0)
    return Unusable(std::system_category().message(errno));
  // Directories, devices and FIFOs are turned away here, before any read.
  if (!S_ISREG(status.st_mode)) return Unusable("it is not a regular file");
  const auto fileSize = static_cast<uint64_t>(status.st_size);

  unsigned char ident[EI_NIDENT];
  if (!file.ReadAt(ident, sizeof ident, 0) || std::memcmp(ident, ELFMAG, SELFMAG) != 0)
    return Unusable("it is not an ELF file");
  // Class and byte order are checked before the full header is read, because the layout of
  // ElfW(Ehdr) fits only this program's class.
  if (ident[EI_CLASS] != __ehdr_start.e_ident[EI_CLASS] ||
      ident[EI_DATA] != __ehdr_start.e_ident[EI_DATA])
    return OtherMachine();

  ElfW(Ehdr) header{};
  if (!Inside(0, sizeof header, fileSize) || !file.ReadAt(&header, sizeof header, 0))
    return Unusable(CutShort("its ELF header", 0, sizeof header, fileSize));
  if (header.e_machine != __ehdr_start.e_machine) return OtherMachine();
  if (ident[EI_VERSION] != EV_CURRENT || header.e_version != EV_CURRENT)
    return Unusable("it has an unknown ELF version");
  if (header.e_type != ET_DYN) return Unusable("it is not a shared library");
  // The table is read as an array of this program's ElfW(Phdr), so its entry size must match.
  // PN_XNUM means the real count is kept elsewhere, and that place is not read here.
  if (header.e_phentsize != sizeof(ElfW(Phdr)) || header.e_phnum == 0 || header.e_phnum == PN_XNUM)
    return Unusable("it has no usable program headers");

  const uint64_t headersSize = uint64_t{header.e_phnum} * sizeof(ElfW(Phdr));
  if (!Inside(header.e_phoff, headersSize, fileSize))
    return Unusable(CutShort("its program header table", header.e_phoff, headersSize, fileSize));
  std::vector<ElfW(Phdr)> segments(header.e_phnum);
  if (!file.ReadAt(segments.data(), headersSize, static_cast<off_t>(header.e_phoff)))
    return Unusable("its program headers cannot be read");

  bool loadable = false;
  for (const ElfW(Phdr) & segment : segments) {
    if (segment.p_type != PT_LOAD) continue;
    loadable = true;
    // Only the file-backed bytes, p_filesz, must lie inside the file. A segment that ends past the
    // end of the file is the cut-short case that would fault when mapped.
    if (!Inside(segment.p_offset, segment.p_filesz, fileSize))
      return Unusable(CutShort("a loadable segment", segment.p_offset, segment.p_filesz, fileSize));
  }
  if (!loadable) return Unusable("it has no loadable segments");
  return {Verdict::Usable, ""};
}
