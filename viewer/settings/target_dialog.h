// Command 447: the target dialog for the selected file.
#pragma once
#include <windows.h>

void OpenTargetDialog(HWND owner);

// The dialog itself, for the file of that name (what the command opens with
// the selected file; tests drive it directly).
void SetTargetDialogFile(const char* fileName);
INT_PTR CALLBACK TargetDialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
