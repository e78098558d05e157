// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// A Windows program that prints another program's file properties as Explorer's Details tab
// reads them, with Windows' own calls (GetFileVersionInfo, VerQueryValue), under Wine: the tests
// run it on each game's program. Cross-built with MinGW-w64, apart from the tests themselves.
//
// Usage: file_properties.exe PROGRAM.exe     (a Windows path, such as Z:/folder/lander.exe)
// Prints "FILEVERSION=a.b.c.d" and "PRODUCTVERSION=a.b.c.d" (the numbers), then "Name=value" for
// each string of the program's first language, in UTF-8, one a line; status 1 and a line on
// stderr when the program has no file properties.
#include "utf8_text.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The strings Explorer shows, under their names in a VERSIONINFO.
const wchar_t *const kStringNames[] = {L"CompanyName",  L"FileDescription", L"FileVersion",
                                       L"InternalName", L"LegalCopyright",  L"OriginalFilename",
                                       L"ProductName",  L"ProductVersion"};

// The four 16-bit parts of a version number given as two 32-bit halves, "a.b.c.d".
void print_version(const char *name, DWORD high, DWORD low) {
    std::printf("%s=%lu.%lu.%lu.%lu\n", name, static_cast<unsigned long>(HIWORD(high)),
                static_cast<unsigned long>(LOWORD(high)), static_cast<unsigned long>(HIWORD(low)),
                static_cast<unsigned long>(LOWORD(low)));
}

// The language and code page the program's strings are given in, first of its list.
struct Translation {
    WORD language, code_page;
};

} // namespace

int wmain(int argc, wchar_t **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: file_properties.exe PROGRAM.exe\n");
        return 2;
    }
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(argv[1], &ignored);
    std::vector<BYTE> info(size);
    if (size == 0 || !GetFileVersionInfoW(argv[1], 0, size, info.data())) {
        std::fprintf(stderr, "file_properties: %s has no file properties (error %lu)\n",
                     utf8(argv[1]).c_str(), static_cast<unsigned long>(GetLastError()));
        return 1;
    }
    void *value = nullptr;
    UINT length = 0;
    if (VerQueryValueW(info.data(), L"\\", &value, &length) && length >= sizeof(VS_FIXEDFILEINFO)) {
        const auto *fixed = static_cast<const VS_FIXEDFILEINFO *>(value);
        print_version("FILEVERSION", fixed->dwFileVersionMS, fixed->dwFileVersionLS);
        print_version("PRODUCTVERSION", fixed->dwProductVersionMS, fixed->dwProductVersionLS);
    }
    if (!VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", &value, &length) ||
        length < sizeof(Translation)) {
        std::fprintf(stderr, "file_properties: no language is named for the strings\n");
        return 1;
    }
    const Translation first = *static_cast<const Translation *>(value);
    for (const wchar_t *name : kStringNames) {
        wchar_t path[128];
        swprintf(path, sizeof path / sizeof path[0], L"\\StringFileInfo\\%04x%04x\\%ls",
                 first.language, first.code_page, name);
        if (VerQueryValueW(info.data(), path, &value, &length))
            std::printf("%s=%s\n", utf8(name).c_str(),
                        utf8(static_cast<const wchar_t *>(value)).c_str());
    }
    return 0;
}
