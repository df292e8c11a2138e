// Starts a TeraPad double of the caller's own, talks to it and stops it.
//
//   tpdouble::DoubleProcess tp;
//   std::string doc = tpdouble::WriteTempFile("line\r\n//.head\r\n");
//   ASSERT_TRUE(tp.Start(tpdouble::kDouble073, "/doc:\"" + doc + "\"")) << tp.error();
//   cls_TeraPad accessor(tp.mainWindow());
//   EXPECT_EQ(tp.Query(TPD_Q_TRANSFER), 0);
//   tp.Stop();
#pragma once
#include <windows.h>

#include <string>

#include "doubles/terapad/double_protocol.h"

namespace tpdouble {

inline constexpr char kDouble073[] = "TeraPadDouble.exe";     // FileVersion 0.73.0.1
inline constexpr char kDouble072[] = "TeraPadDouble072.exe";  // FileVersion 0.72

// Directory of the running program (the build puts every program there).
std::string ProgramDir();
// Writes bytes into a new file in the temporary folder; its full path, or
// empty on failure. The file is the caller's to delete.
std::string WriteTempFile(const std::string& bytes);
// The bytes of a file (empty when it cannot be read).
std::string ReadFileBytes(const std::string& path);

class DoubleProcess {
 public:
  DoubleProcess() = default;
  ~DoubleProcess();  // Stop()
  DoubleProcess(const DoubleProcess&) = delete;
  DoubleProcess& operator=(const DoubleProcess&) = delete;

  // Starts ProgramDir()\program with the arguments (see terapad_double.cpp)
  // and waits until its main window exists and, unless waitForEditor is
  // false, its "TEditor" pane too.
  bool Start(const char* program, const std::string& arguments, bool waitForEditor = true,
             DWORD timeoutMs = 20000);
  // WM_CLOSE, then waits for the process; TerminateProcess on its own handle
  // only when it does not end. True when it ended by itself.
  bool Stop(DWORD timeoutMs = 10000);

  HWND mainWindow() const { return main_; }
  HWND editor() const;
  // The private query (double_protocol.h); -1 when the window is gone.
  long Query(int query) const;
  DWORD pid() const { return pi_.dwProcessId; }
  const std::string& programPath() const { return program_; }
  const std::string& error() const { return error_; }

 private:
  PROCESS_INFORMATION pi_ = {};
  HWND main_ = nullptr;
  std::string program_;
  std::string error_;
};

}  // namespace tpdouble
