// Resource identifiers shared by the resource script and the code. The file icon has the
// lowest number, so it is the icon the shell shows for kestrune.exe.
#pragma once

#define KESTRUNE_IDI_FILE 1
#define KESTRUNE_IDI_PROGRAM 2
