/*
 * Starts the server as a child process, probes it with DDE connections until one succeeds, and
 * ends it by command or by force. The process handle is null until a start succeeds, which makes
 * the other methods do nothing before then.
 */
#include "tests/wine/bridge_terapad/fixture_process.h"

#include "bridge/terapad/dde_client.h"
#include "doubles/terapad/double_control.h"
#include "tests/wine/bridge_terapad/dde_fixture_server.h"
#include "tests/wine/support/test_support.h"

bool FixtureServer::Start(std::string* error) {
  const std::string program = tpdouble::ProgramDir() + "\\" + FIXTURE_PROGRAM;
  // Quoted in case the directory holds a space, and a mutable string because CreateProcessA takes
  // a writable command line.
  std::string commandLine = "\"" + program + "\"";
  STARTUPINFOA si = {};
  si.cb = sizeof(si);
  if (!CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi_)) {
    *error = "cannot start " + program;
    return false;
  }
  // Generous: on two loaded cores shared by eight slots a program start
  // alone can take seconds.
  if (!sktest::WaitUntil([] { return sktest::CanConnect(FIXTURE_SERVICE, FIXTURE_TOPIC); }, 30000)) {
    // Tells a server that hangs from one that ended early; either way the handles stay for the
    // destructor.
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(pi_.hProcess, &code);
    *error = code == STILL_ACTIVE ? std::string("the fixture server runs but does not answer")
                                  : "the fixture server ended with code " + std::to_string(code);
    return false;
  }
  return true;
}

void FixtureServer::Kill() {
  if (!pi_.hProcess) return;
  // Termination is asynchronous, hence the wait. The handles stay open for the destructor to
  // close.
  TerminateProcess(pi_.hProcess, 1);
  WaitForSingleObject(pi_.hProcess, 10000);
}

FixtureServer::~FixtureServer() {
  if (!pi_.hProcess) return;
  {
    CDdeClient client(FIXTURE_SERVICE, FIXTURE_TOPIC);
    if (client.Connect()) client.Execute("quit");
  }
  if (WaitForSingleObject(pi_.hProcess, 5000) != WAIT_OBJECT_0) TerminateProcess(pi_.hProcess, 1);
  CloseHandle(pi_.hThread);
  CloseHandle(pi_.hProcess);
}
