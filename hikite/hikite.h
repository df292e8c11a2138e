// The key-hook library, imported by ordinal: 1 install, 2 remove, 3 ask.
#pragma once
#include <windows.h>

#ifdef HIKITE_BUILD
#define HIKITE_API extern "C" __declspec(dllexport)
#else
#define HIKITE_API extern "C" __declspec(dllimport)
#endif

HIKITE_API void WINAPI InstallHook(HWND viewer);  // ordinal 1
HIKITE_API void WINAPI UninstallHook(void);       // ordinal 2
HIKITE_API int WINAPI IsHookInstalled(void);      // ordinal 3
