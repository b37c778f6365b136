// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where the main window's controls stand, in the order they are created, as
// its stored layout gives them at 96 dots per inch: one table that the
// Linux tests (Qt) and the Windows tests (Win32, under Wine) both check.
// Labels size themselves to their text; the widths given are the layout's.
namespace cases {

struct ControlPlace {
    const char *name;
    const char *kind;
    int left, top, width, height;
    const char *caption;
};

inline constexpr ControlPlace kMainWindowControls[] = {
    {"Label1", "TLabel", 8, 32, 128, 13, "В процессе прохождения"},
    {"Label2", "TLabel", 344, 32, 64, 13, "Пройденные"},
    {"Label3", "TLabel", 16, 320, 56, 13, "www.marvolin.example"},
    {"ListBox1", "TListBox", 8, 48, 273, 265, ""},
    {"Edit1", "TEdit", 8, 8, 201, 21, ""},
    {"Button1", "TButton", 224, 8, 57, 25, "Добавить"},
    {"Edit2", "TEdit", 344, 8, 201, 21, ""},
    {"Button2", "TButton", 560, 8, 57, 25, "Добавить"},
    {"ListBox2", "TListBox", 344, 48, 273, 265, ""},
    {"Button3", "TButton", 288, 128, 49, 33, ">>"},
    {"Button4", "TButton", 288, 184, 49, 33, "<<"},
    {"Button5", "TButton", 632, 272, 73, 33, "Выход"},
    {"Button6", "TButton", 632, 216, 73, 33, "Удалить"},
    {"Button7", "TButton", 632, 48, 73, 41, "Сохранить"},
    {"Button8", "TButton", 632, 96, 73, 41, "Загрузка"},
    {"Button9", "TButton", 632, 144, 73, 65, "Read me!"},
};

} // namespace cases
