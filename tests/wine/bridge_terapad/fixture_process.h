// The tests' own DDE server (dde_fixture_server.h) as a process started and
// ended by one object.
#pragma once
#include <windows.h>

#include <string>

class FixtureServer {
 public:
  FixtureServer() = default;
  ~FixtureServer();  // "quit", then the process's end (terminated when it hangs)
  FixtureServer(const FixtureServer&) = delete;
  FixtureServer& operator=(const FixtureServer&) = delete;
  // Starts the server and waits until it answers a conversation.
  bool Start(std::string* error);
  // Ends the server at once, as a crash would: no terminate reaches its
  // clients.
  void Kill();

 private:
  PROCESS_INFORMATION pi_ = {};
};
