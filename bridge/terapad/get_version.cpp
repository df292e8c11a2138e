/*
 * Finds the program file behind a window and reads named strings from a file's version resource.
 * The Windows functions for both jobs are looked up at run time and kept in file-wide pointers,
 * each group guarded by a flag that is set only once the whole group has been found.
 * GetProcessImagePath resolves its group first, then takes the NT or the tool-help route.
 * cls_GetVersion keeps its path, the loaded version block and the strings it hands out in a heap
 * of its own; the block is loaded by the first query and reused until SetFile replaces the path.
 */
#include "bridge/terapad/get_version.h"

#include <tlhelp32.h>

#include <cstdio>
#include <cstring>

#include "common/text_rules.h"

namespace {

// An entry point of a library loaded at run time, as the type it is used as.
template <typename Fn>
Fn ProcAddress(HMODULE library, const char* name) {
  // The step through void* keeps compilers from warning about a cast between unlike function
  // types. A missing entry point comes out as null, which the callers test for.
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

// Entry points of the process-status or tool-help functions, resolved once
// per process (they are not present on every Windows of the bridge's range).
typedef BOOL(WINAPI* EnumProcessModulesFn)(HANDLE, HMODULE*, DWORD, LPDWORD);
typedef DWORD(WINAPI* GetModuleFileNameExAFn)(HANDLE, HMODULE, LPSTR, DWORD);
typedef HANDLE(WINAPI* CreateToolhelp32SnapshotFn)(DWORD, DWORD);
typedef BOOL(WINAPI* Process32FirstFn)(HANDLE, PROCESSENTRY32*);
typedef BOOL(WINAPI* Process32NextFn)(HANDLE, PROCESSENTRY32*);

bool g_lookupResolved = false;
bool g_lookupIsNt = false;
EnumProcessModulesFn g_enumProcessModules = nullptr;
GetModuleFileNameExAFn g_getModuleFileNameEx = nullptr;
CreateToolhelp32SnapshotFn g_createSnapshot = nullptr;
Process32FirstFn g_process32First = nullptr;
Process32NextFn g_process32Next = nullptr;

// Must have returned true before either lookup runs, since they call the pointers unchecked. A
// failure leaves the flag unset, so the next call tries again from the start.
bool ResolveLookup() {
  if (g_lookupResolved) return true;
  OSVERSIONINFOA info;
  memset(&info, 0, sizeof(info));
  info.dwOSVersionInfoSize = sizeof(info);  // 148 bytes
  if (!GetVersionExA(&info)) return false;
  g_lookupIsNt = info.dwPlatformId == VER_PLATFORM_WIN32_NT;
  if (g_lookupIsNt) {
    HMODULE psapi = GetModuleHandleA("psapi");
    // The library is never freed, because the pointers taken from it stay in use for the rest of
    // the process.
    if (!psapi) psapi = LoadLibraryA("psapi");
    if (!psapi) return false;
    g_enumProcessModules = ProcAddress<EnumProcessModulesFn>(psapi, "EnumProcessModules");
    g_getModuleFileNameEx = ProcAddress<GetModuleFileNameExAFn>(psapi, "GetModuleFileNameExA");
    if (!g_enumProcessModules || !g_getModuleFileNameEx) return false;
  } else {
    HMODULE kernel = GetModuleHandleA("kernel32");
    if (!kernel) return false;
    g_createSnapshot = ProcAddress<CreateToolhelp32SnapshotFn>(kernel, "CreateToolhelp32Snapshot");
    g_process32First = ProcAddress<Process32FirstFn>(kernel, "Process32First");
    g_process32Next = ProcAddress<Process32NextFn>(kernel, "Process32Next");
    if (!g_createSnapshot || !g_process32First || !g_process32Next) return false;
  }
  g_lookupResolved = true;
  return true;
}

// Reading another process's module list needs both access rights; where the system refuses them,
// the lookup fails and no path is given.
bool LookupNt(DWORD pid, char* buffer, DWORD size) {
  HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
  if (!process) return false;
  // Room for one handle is enough: the call also succeeds when the process has more modules and
  // only reports the larger size in needed.
  HMODULE program = nullptr;
  DWORD needed = 0;
  // The first module of a process is its program file.
  bool ok = g_enumProcessModules(process, &program, sizeof(program), &needed) != 0;
  if (ok) ok = g_getModuleFileNameEx(process, program, buffer, size) != 0;
  CloseHandle(process);
  return ok;
}

bool LookupToolhelp(DWORD pid, char* buffer, DWORD size) {
  HANDLE snapshot = g_createSnapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return false;
  PROCESSENTRY32 entry;
  bool found = false;
  entry.dwSize = sizeof(entry);  // 296 bytes
  BOOL more = g_process32First(snapshot, &entry);
  while (more) {
    if (entry.th32ProcessID == pid) {
      CopyBoundedN(buffer, size, entry.szExeFile, strnlen(entry.szExeFile, sizeof(entry.szExeFile)));
      found = true;
      break;
    }
    // The size field has to be valid before each call, or the walk would stop early.
    entry.dwSize = sizeof(entry);
    more = g_process32Next(snapshot, &entry);
  }
  CloseHandle(snapshot);
  return found;
}

// The version library, loaded by name on first use.
typedef DWORD(WINAPI* GetFileVersionInfoSizeAFn)(LPCSTR, LPDWORD);
typedef BOOL(WINAPI* GetFileVersionInfoAFn)(LPCSTR, DWORD, DWORD, LPVOID);
typedef BOOL(WINAPI* VerQueryValueAFn)(LPCVOID, LPCSTR, LPVOID*, PUINT);

bool g_versionLoaded = false;
GetFileVersionInfoSizeAFn g_getVersionInfoSize = nullptr;
GetFileVersionInfoAFn g_getVersionInfo = nullptr;
VerQueryValueAFn g_verQueryValue = nullptr;

bool LoadVersionLibrary() {
  if (g_versionLoaded) return true;
  HMODULE library = LoadLibraryA("Version");
  if (!library) return false;
  g_getVersionInfoSize = ProcAddress<GetFileVersionInfoSizeAFn>(library, "GetFileVersionInfoSizeA");
  g_getVersionInfo = ProcAddress<GetFileVersionInfoAFn>(library, "GetFileVersionInfoA");
  g_verQueryValue = ProcAddress<VerQueryValueAFn>(library, "VerQueryValueA");
  if (!g_getVersionInfoSize || !g_getVersionInfo || !g_verQueryValue) return false;
  g_versionLoaded = true;
  return true;
}

// The position in this table is the index GetString takes, so the order is fixed, and the length
// must agree with the range check there.
const char* const kStandardNames[12] = {
    "Comments",        "CompanyName",      "FileDescription", "FileVersion",  "InternalName",   "LegalCopyright",
    "LegalTrademarks", "OriginalFilename", "PrivateBuild",    "ProductName",  "ProductVersion", "SpecialBuild",
};

}  // namespace

int GetProcessImagePath(HWND wnd, char* buffer, DWORD size) {
  // A size of zero is refused here because size - 1 below would wrap round to a huge index.
  if (!wnd || !IsWindow(wnd) || !buffer || size < 1) return 0;
  if (!ResolveLookup()) return 0;
  DWORD pid = 0;
  GetWindowThreadProcessId(wnd, &pid);
  // The window can vanish after the IsWindow check; pid then stays 0.
  if (!pid) return 0;
  const bool ok = g_lookupIsNt ? LookupNt(pid, buffer, size) : LookupToolhelp(pid, buffer, size);
  if (!ok) return 0;
  buffer[size - 1] = '\0';  // a path cut to the buffer still ends in a NUL
  return 1;
}

// Without a path the object describes the running program's own file. If the heap could not be
// made, SetFile does nothing and every query returns null.
cls_GetVersion::cls_GetVersion(const char* filePath)
    : m_heap(HeapCreate(0, 0, 0)), m_filePath(nullptr), m_versionBlock(nullptr) {
  if (filePath) {
    SetFile(filePath);
    return;
  }
  char own[MAX_PATH + 1];
  const DWORD got = GetModuleFileNameA(nullptr, own, MAX_PATH);
  if (got == 0 || got >= MAX_PATH) return;  // a cut path would name another file
  own[got] = '\0';
  SetFile(own);
}

cls_GetVersion::~cls_GetVersion() {
  // Destroying the heap releases the path, the block and every string returned by QueryString, so
  // callers must not keep those pointers longer than the object.
  if (m_heap) HeapDestroy(m_heap);
  m_heap = nullptr;
  m_filePath = nullptr;
  m_versionBlock = nullptr;
}

void cls_GetVersion::SetFile(const char* filePath) {
  if (!m_heap) return;
  if (m_filePath) HeapFree(m_heap, 0, m_filePath);
  // The block belongs to the old path; dropping it makes the next query load the new file's.
  // Strings already handed out are separate copies and stay valid.
  if (m_versionBlock) HeapFree(m_heap, 0, m_versionBlock);
  m_filePath = nullptr;
  m_versionBlock = nullptr;
  if (!filePath) return;
  const size_t length = strlen(filePath);
  // The extra zeroed byte is the terminating NUL, so only the characters are copied.
  m_filePath = static_cast<char*>(HeapAlloc(m_heap, HEAP_ZERO_MEMORY, length + 1));
  if (m_filePath) memcpy(m_filePath, filePath, length);
}

const char* cls_GetVersion::GetString(int index) {
  if (index < 0 || index >= 12) return nullptr;
  return QueryString(kStandardNames[index]);
}

const char* cls_GetVersion::QueryString(const char* name) {
  if (!name || !m_filePath || !m_heap) return nullptr;
  if (!LoadVersionLibrary()) return nullptr;

  if (!m_versionBlock) {
    DWORD ignored = 0;
    const DWORD size = g_getVersionInfoSize(m_filePath, &ignored);
    if (size == 0) return nullptr;
    m_versionBlock = HeapAlloc(m_heap, HEAP_ZERO_MEMORY, size);
    if (!m_versionBlock) return nullptr;
    if (!g_getVersionInfo(m_filePath, 0, size, m_versionBlock)) {
      // A block that was not filled must not stay cached, or later queries would search it instead
      // of loading again.
      HeapFree(m_heap, 0, m_versionBlock);
      m_versionBlock = nullptr;
      return nullptr;
    }
  }

  void* translations = nullptr;
  UINT translationBytes = 0;
  if (!g_verQueryValue(m_versionBlock, "\\VarFileInfo\\Translation", &translations, &translationBytes) ||
      !translations) {
    return nullptr;
  }

  // 26 covers the 16 characters of "\StringFileInfo\", 8 hex digits, a backslash and the NUL;
  // "FileVersion" thus needs 11 + 26 = 37 bytes.
  const size_t scratchSize = strlen(name) + 26;
  char* scratch = static_cast<char*>(HeapAlloc(m_heap, HEAP_ZERO_MEMORY, scratchSize));
  if (!scratch) return nullptr;

  const WORD* entry = static_cast<const WORD*>(translations);
  // Each translation is a language and a code page of two bytes each, so 8 bytes hold two entries.
  // They are tried in order and the first that has the name wins.
  const UINT count = translationBytes / 4;
  char* answer = nullptr;
  for (UINT i = 0; i < count && !answer; ++i) {
    snprintf(scratch, scratchSize, "\\StringFileInfo\\%04x%04x\\%s", entry[2 * i], entry[2 * i + 1], name);
    void* value = nullptr;
    UINT valueLength = 0;
    if (!g_verQueryValue(m_versionBlock, scratch, &value, &valueLength) || !value) continue;
    // The value points into the version block, which SetFile frees, so a copy is returned. The
    // added zero byte ends it even if the value has no NUL.
    answer = static_cast<char*>(HeapAlloc(m_heap, HEAP_ZERO_MEMORY, static_cast<size_t>(valueLength) + 1));
    if (answer) memcpy(answer, value, valueLength);
  }
  HeapFree(m_heap, 0, scratch);
  return answer;
}
