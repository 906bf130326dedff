/*
 * Checks ElfLibraryCheck::Examine against files made from the simulated boards' library: the whole
 * file, copies cut at chosen points, copies with one ELF header field changed, and files that are
 * not ELF at all. Each case writes its bytes to a file under the test's temporary folder, examines
 * that path, and compares the verdict and the start of the reason. The helpers read the ELF header
 * and the program headers in this machine's native ElfW layout, so the library must be built for
 * the machine running the tests. LoadedEnd finds where the last loadable segment ends, which is
 * where cutting the file starts to remove bytes the loader maps.
 */
#include "driver/elf_library_check.h"

#include <elf.h>
#include <gtest/gtest.h>
#include <link.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace fs = std::filesystem;

namespace {

using Bytes = std::string;

// The file is read whole in binary. If it cannot be opened the result is empty, and the ASSERT in
// the test stops the case.
Bytes SimulatedLibrary() {
  std::ifstream file(MORVANE_LIBRARY_PATH, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

ElfW(Ehdr) HeaderOf(const Bytes& library) {
  ElfW(Ehdr) header;
  // The header is copied out with memcpy because the string's bytes carry no alignment for the
  // struct.
  std::memcpy(&header, library.data(), sizeof header);
  return header;
}

// Where the last byte of the library's loadable segments lies.
size_t LoadedEnd(const Bytes& library) {
  const ElfW(Ehdr) header = HeaderOf(library);
  size_t end = 0;
  for (int i = 0; i < header.e_phnum; ++i) {
    ElfW(Phdr) segment;
    // Program header i lies at e_phoff + i * sizeof(Phdr); the native entry size is used, not
    // e_phentsize.
    std::memcpy(&segment, library.data() + header.e_phoff + i * sizeof segment, sizeof segment);
    // Only PT_LOAD segments count. With segments covering 0..0x1000 and 0x2000..0x2500, the end is
    // 0x2500.
    if (segment.p_type == PT_LOAD) end = std::max<size_t>(end, segment.p_offset + segment.p_filesz);
  }
  return end;
}

// The library is taken by value, so only the returned copy carries the changed header.
Bytes WithHeader(Bytes library, const std::function<void(ElfW(Ehdr) &)>& change) {
  ElfW(Ehdr) header = HeaderOf(library);
  change(header);
  std::memcpy(library.data(), &header, sizeof header);
  return library;
}

struct FileCase {
  const char* Name;
  // The file's bytes, made from the simulated boards' library.
  std::function<Bytes(const Bytes& library)> Make;
  ElfLibraryCheck::Verdict Verdict;
  // The reason must begin with this text. An empty string matches any reason, so the usable cases
  // do not check the wording.
  const char* ReasonStart;
  // Names the case by Name in test output instead of trying to print the std::function.
  friend void PrintTo(const FileCase& c, std::ostream* os) { *os << c.Name; }
};

class ElfLibraryCheckTest : public testing::TestWithParam<FileCase> {};

TEST_P(ElfLibraryCheckTest, TellsAWholeLibraryForThisMachineFromEveryOtherFile) {
  const Bytes library = SimulatedLibrary();
  ASSERT_GT(library.size(), sizeof(ElfW(Ehdr)));
  const fs::path path = fs::path(testing::TempDir()) / "elf_check" / GetParam().Name;
  fs::create_directories(path.parent_path());
  // The temporary stream writes and closes at the end of this statement, so the file is complete
  // before Examine reads it.
  std::ofstream(path, std::ios::binary) << GetParam().Make(library);

  const ElfLibraryCheck::Result result = ElfLibraryCheck::Examine(path.string());
  EXPECT_EQ(result.Kind, GetParam().Verdict) << result.Reason;
  // rfind with position 0 returns 0 only when the reason starts with ReasonStart.
  EXPECT_EQ(result.Reason.rfind(GetParam().ReasonStart, 0), 0u) << result.Reason;
}

using Verdict = ElfLibraryCheck::Verdict;

// CutInsideTheElfHeader keeps 40 bytes of a 64-byte header. LastLoadedByteMissing is one byte
// short of LoadedEnd. SectionTableCutOff ends exactly at LoadedEnd and is still usable, so the
// bytes after the loadable segments are not needed. The Other cases flip the word size or byte
// order, or change the processor number.
INSTANTIATE_TEST_SUITE_P(
    Files, ElfLibraryCheckTest,
    testing::Values(
        FileCase{"Whole", [](const Bytes& l) { return l; }, Verdict::Usable, ""},
        FileCase{"Empty", [](const Bytes&) { return Bytes(); }, Verdict::Unusable,
                 "it is not an ELF file"},
        FileCase{"Text", [](const Bytes&) { return Bytes("#!/bin/sh\nexit 42\n"); },
                 Verdict::Unusable, "it is not an ELF file"},
        FileCase{"CutInsideTheElfHeader", [](const Bytes& l) { return l.substr(0, 40); },
                 Verdict::Unusable,
                 "it is incomplete: its ELF header ends at byte 64 but the file has 40 bytes"},
        FileCase{"CutInsideTheProgramHeaders",
                 [](const Bytes& l) {
                   // Keeps the first program header and 3 bytes of the next, so the table runs
                   // past the end of the file.
                   return l.substr(0, HeaderOf(l).e_phoff + sizeof(ElfW(Phdr)) + 3);
                 },
                 Verdict::Unusable, "it is incomplete: its program header table ends at byte"},
        FileCase{"CutInHalf", [](const Bytes& l) { return l.substr(0, LoadedEnd(l) / 2); },
                 Verdict::Unusable, "it is incomplete: a loadable segment ends at byte"},
        FileCase{"LastLoadedByteMissing",
                 [](const Bytes& l) { return l.substr(0, LoadedEnd(l) - 1); }, Verdict::Unusable,
                 "it is incomplete: a loadable segment ends at byte"},
        FileCase{"SectionTableCutOff", [](const Bytes& l) { return l.substr(0, LoadedEnd(l)); },
                 Verdict::Usable, ""},
        FileCase{"OtherWordSize",
                 [](const Bytes& l) {
                   return WithHeader(l, [](ElfW(Ehdr) & h) {
                     h.e_ident[EI_CLASS] =
                         h.e_ident[EI_CLASS] == ELFCLASS64 ? ELFCLASS32 : ELFCLASS64;
                   });
                 },
                 Verdict::OtherMachine, "it is built for another kind of machine"},
        FileCase{"OtherByteOrder",
                 [](const Bytes& l) {
                   return WithHeader(l, [](ElfW(Ehdr) & h) {
                     h.e_ident[EI_DATA] =
                         h.e_ident[EI_DATA] == ELFDATA2LSB ? ELFDATA2MSB : ELFDATA2LSB;
                   });
                 },
                 Verdict::OtherMachine, "it is built for another kind of machine"},
        FileCase{
            "OtherProcessor",
            [](const Bytes& l) { return WithHeader(l, [](ElfW(Ehdr) & h) { h.e_machine += 1; }); },
            Verdict::OtherMachine, "it is built for another kind of machine"},
        FileCase{"Executable",
                 [](const Bytes& l) {
                   return WithHeader(l, [](ElfW(Ehdr) & h) { h.e_type = ET_EXEC; });
                 },
                 Verdict::Unusable, "it is not a shared library"},
        FileCase{
            "NoProgramHeaders",
            [](const Bytes& l) { return WithHeader(l, [](ElfW(Ehdr) & h) { h.e_phnum = 0; }); },
            Verdict::Unusable, "it has no usable program headers"},
        FileCase{"ProgramHeadersFarPastTheEnd",
                 [](const Bytes& l) {
                   // Puts the table 8 below the largest offset, so the offset plus the table's
                   // size exceeds the range; the expected verdict is still "incomplete".
                   return WithHeader(l, [](ElfW(Ehdr) & h) { h.e_phoff = ~ElfW(Off){0} - 8; });
                 },
                 Verdict::Unusable, "it is incomplete: its program header table ends at byte"}),
    [](const testing::TestParamInfo<FileCase>& info) { return info.param.Name; });

// A missing file is reported with the system's own text for a nonexistent path.
TEST(ElfLibraryCheck, AFolderOrAMissingFileIsNotALibrary) {
  const fs::path folder = fs::path(testing::TempDir()) / "elf_check_folder";
  fs::create_directories(folder);
  EXPECT_EQ(ElfLibraryCheck::Examine(folder.string()).Reason, "it is not a regular file");
  EXPECT_EQ(ElfLibraryCheck::Examine((folder / "missing.so").string()).Reason,
            "No such file or directory");
}

}  // namespace
