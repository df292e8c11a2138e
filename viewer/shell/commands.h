// The viewer's command numbers (400 on; extensions from 440), from menus, accelerators, the
// toolbar and the link service.
#pragma once
#include <windows.h>

void DispatchCommand(HWND mainWnd, int command);
