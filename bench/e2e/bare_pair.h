// The floor of a one-poke-per-line transfer: a DDEML server that only takes
// the data, and a client that pokes the same lines at it, in two processes.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

inline constexpr char BARE_SERVICE[] = "SkBareBench";
inline constexpr char BARE_TOPIC[] = "Bare";
inline constexpr char BARE_SERVER_ARG[] = "--bare-server";

// The server's whole run (message loop until the execute "stop").
int RunBareServer();
// Starts this program as the bare server, pokes every line once through one
// conversation and stops the server again. Milliseconds, or < 0 on failure.
double TimeBarePokes(const char* selfPath, const std::vector<std::string>& lines, std::string* error);

// The bare server as a process of its own, for programs that talk to it.
class BareServer {
 public:
  BareServer() = default;
  ~BareServer();
  BareServer(const BareServer&) = delete;
  BareServer& operator=(const BareServer&) = delete;
  // Starts selfPath with BARE_SERVER_ARG and waits until it takes a conversation.
  bool Start(const char* selfPath);
  void Stop();

 private:
  PROCESS_INFORMATION pi_ = {};
};
