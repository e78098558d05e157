// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// A Windows program that prints the text of a message box another program shows, read with
// Windows' own calls under Wine, where X sees the box's window but none of the controls that
// Wine draws in it: the tests run it in the prefix of the program that shows the box.
// Cross-built with MinGW-w64, apart from the tests themselves.
//
// Usage: message_box_text.exe TITLE
// Prints the text of the message box titled TITLE (a dialog box, of Windows' class "#32770"):
// the text of each of its static controls that has one, one a line, in UTF-8. Status 1 and a
// line on stderr when there is no such box.
#include "utf8_text.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// Windows' class of dialog boxes, a message box among them.
const wchar_t kDialogClass[] = L"#32770";
const int kClassNameMax = 64; // characters: "Static" and the like
const int kTextMax = 4096;    // characters: far more than a message box's line

// Prints the text of a static control, if it has any: the box's icon is a static control too,
// without text.
BOOL CALLBACK print_static_text(HWND control, LPARAM) {
    wchar_t class_name[kClassNameMax];
    if (GetClassNameW(control, class_name, kClassNameMax) &&
        lstrcmpiW(class_name, L"Static") == 0) {
        wchar_t text[kTextMax];
        if (GetWindowTextW(control, text, kTextMax) > 0)
            std::printf("%s\n", utf8(text).c_str());
    }
    return TRUE;
}

} // namespace

int wmain(int argc, wchar_t **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: message_box_text.exe TITLE\n");
        return 2;
    }
    const HWND box = FindWindowW(kDialogClass, argv[1]);
    if (!box) {
        std::fprintf(stderr, "message_box_text: no message box titled %s\n", utf8(argv[1]).c_str());
        return 1;
    }
    EnumChildWindows(box, print_static_text, 0);
    return 0;
}
