// A kernel object handle (event, mutex, file mapping, process, thread)
// closed when its owner goes, on every path. Windows builds only: the native
// build of the text rules never includes it.
#pragma once
#include <windows.h>

class COwnedHandle {
 public:
  explicit COwnedHandle(HANDLE handle = nullptr) : m_handle(handle) {}
  ~COwnedHandle() { Reset(); }
  COwnedHandle(const COwnedHandle&) = delete;
  COwnedHandle& operator=(const COwnedHandle&) = delete;

  HANDLE Get() const { return m_handle; }
  explicit operator bool() const { return m_handle != nullptr; }
  void Reset(HANDLE handle = nullptr) {
    if (m_handle) CloseHandle(m_handle);
    m_handle = handle;
  }

 private:
  HANDLE m_handle;
};
