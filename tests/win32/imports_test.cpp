// kestrune.exe imports only DLLs that Windows protects as known DLLs: for any other, Windows
// loads a file of that name lying beside the program before its own copy.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kestrune::test {
namespace {

// The DLLs listed under HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\KnownDLLs on
// Windows 10 and 11, x64. ntdll.dll is always loaded first and never searched for; the API sets
// (api-ms-win-*, ext-ms-*) are resolved by the loader's schema, not by file.
const std::set<std::string> kKnownDlls = {
    "advapi32.dll", "clbcatq.dll",  "combase.dll",  "comdlg32.dll", "coml2.dll",    "difxapi.dll",
    "gdi32.dll",    "gdiplus.dll",  "imagehlp.dll", "imm32.dll",    "kernel32.dll", "msctf.dll",
    "msvcrt.dll",   "normaliz.dll", "nsi.dll",      "ole32.dll",    "oleaut32.dll", "psapi.dll",
    "rpcrt4.dll",   "sechost.dll",  "setupapi.dll", "shcore.dll",   "shell32.dll",  "shlwapi.dll",
    "user32.dll",   "wldap32.dll",  "wow64.dll",    "wow64cpu.dll", "wow64win.dll", "ws2_32.dll",
};

bool loadedWithoutSearch(const std::string& dll) {
    return kKnownDlls.count(dll) || dll == "ntdll.dll" || dll.rfind("api-ms-win-", 0) == 0 ||
           dll.rfind("ext-ms-", 0) == 0;
}

std::string lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

template <typename T> std::optional<T> at(const std::string& image, std::size_t offset) {
    if (offset > image.size() || image.size() - offset < sizeof(T)) return std::nullopt;
    T value;
    std::memcpy(&value, image.data() + offset, sizeof value);
    return value;
}

// The names in a PE image's import directory (delay-loaded DLLs are loaded after the start,
// under the program's own search rules, and are not listed), lower-cased; nullopt when the
// image cannot be read as one.
std::optional<std::vector<std::string>> importedDlls(const std::string& image) {
    const auto dos = at<IMAGE_DOS_HEADER>(image, 0);
    if (!dos || dos->e_magic != IMAGE_DOS_SIGNATURE) return std::nullopt;
    const std::size_t ntAt = static_cast<std::size_t>(dos->e_lfanew);
    const auto nt = at<IMAGE_NT_HEADERS64>(image, ntAt);
    if (!nt || nt->Signature != IMAGE_NT_SIGNATURE ||
        nt->OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR64_MAGIC)
        return std::nullopt;
    const std::size_t sectionsAt =
        ntAt + offsetof(IMAGE_NT_HEADERS64, OptionalHeader) + nt->FileHeader.SizeOfOptionalHeader;
    std::vector<IMAGE_SECTION_HEADER> sections;
    for (unsigned k = 0; k < nt->FileHeader.NumberOfSections; ++k) {
        const auto s =
            at<IMAGE_SECTION_HEADER>(image, sectionsAt + k * sizeof(IMAGE_SECTION_HEADER));
        if (!s) return std::nullopt;
        sections.push_back(*s);
    }
    const auto fileOffset = [&](DWORD rva) -> std::optional<std::size_t> {
        for (const IMAGE_SECTION_HEADER& s : sections)
            if (rva >= s.VirtualAddress && rva - s.VirtualAddress < s.SizeOfRawData)
                return std::size_t{s.PointerToRawData} + (rva - s.VirtualAddress);
        return std::nullopt;
    };
    const IMAGE_DATA_DIRECTORY dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    std::vector<std::string> names;
    if (dir.VirtualAddress == 0) return names;
    const auto first = fileOffset(dir.VirtualAddress);
    if (!first) return std::nullopt;
    for (std::size_t d = *first;; d += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
        const auto desc = at<IMAGE_IMPORT_DESCRIPTOR>(image, d);
        if (!desc) return std::nullopt;
        if (desc->Name == 0) break;
        const auto nameAt = fileOffset(desc->Name);
        if (!nameAt) return std::nullopt;
        const std::size_t end = image.find('\0', *nameAt);
        if (end == std::string::npos) return std::nullopt;
        names.push_back(lower(image.substr(*nameAt, end - *nameAt)));
    }
    return names;
}

// kestrune.exe lies at the top of the build folder, two folders above this test.
std::wstring programPath() {
    wchar_t self[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path(self, n);
    for (int up = 0; up < 3; ++up)
        path.erase(path.find_last_of(L'\\'));
    return path + L"\\kestrune.exe";
}

std::string readAll(const std::wstring& path) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return {};
    std::string bytes(GetFileSize(h, nullptr), '\0');
    DWORD got = 0;
    ReadFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
    CloseHandle(h);
    bytes.resize(got);
    return bytes;
}

TEST(Imports, KestruneImportsOnlyKnownDlls) {
    const std::string image = readAll(programPath());
    ASSERT_FALSE(image.empty()) << "kestrune.exe not found beside the tests' build folder";
    const auto dlls = importedDlls(image);
    ASSERT_TRUE(dlls) << "kestrune.exe is not a 64-bit PE image";
    EXPECT_TRUE(std::count(dlls->begin(), dlls->end(), "kernel32.dll"))
        << "the reader found no imports";
    for (const std::string& dll : *dlls)
        EXPECT_TRUE(loadedWithoutSearch(dll))
            << dll
            << " is imported but not a known DLL: a file of that name beside the program "
               "would be loaded in its place";
}

// The reader itself, on this test program, which imports the common controls on purpose.
TEST(Imports, TheReaderSeesAnImportThatIsNotKnown) {
    wchar_t self[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
    const auto dlls = importedDlls(readAll(std::wstring(self, n)));
    ASSERT_TRUE(dlls);
    EXPECT_TRUE(std::count(dlls->begin(), dlls->end(), "comctl32.dll"));
    EXPECT_FALSE(loadedWithoutSearch("comctl32.dll"));
    EXPECT_FALSE(loadedWithoutSearch("uxtheme.dll"));
    EXPECT_FALSE(importedDlls("MZ not an image"));
}

} // namespace
} // namespace kestrune::test
