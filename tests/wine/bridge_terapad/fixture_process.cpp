#include "tests/wine/bridge_terapad/fixture_process.h"

#include "bridge/terapad/dde_client.h"
#include "doubles/terapad/double_control.h"
#include "tests/wine/bridge_terapad/dde_fixture_server.h"
#include "tests/wine/support/test_support.h"

bool FixtureServer::Start(std::string* error) {
  const std::string program = tpdouble::ProgramDir() + "\\" + FIXTURE_PROGRAM;
  std::string commandLine = "\"" + program + "\"";
  STARTUPINFOA si = {};
  si.cb = sizeof(si);
  if (!CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi_)) {
    *error = "cannot start " + program;
    return false;
  }
  if (!sktest::WaitUntil([] { return sktest::CanConnect(FIXTURE_SERVICE, FIXTURE_TOPIC); }, 15000)) {
    *error = "the fixture server does not answer";
    return false;
  }
  return true;
}

void FixtureServer::Kill() {
  if (!pi_.hProcess) return;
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
