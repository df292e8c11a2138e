// The bridge's command line: any text gives terminated, bounded options, and
// the flags are exactly the substrings that occur.
#include <cstdlib>
#include <cstring>
#include <string>

#include "bridge/modes/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string cmd(reinterpret_cast<const char*>(data), size);
  cmd = cmd.c_str();
  BridgeOptions o;
  memset(&o, 0x5A, sizeof o);  // stale bytes must not survive the parse
  ParseBridgeCommandLine(cmd.c_str(), &o);
  if (!memchr(o.viewerPath, '\0', sizeof o.viewerPath)) abort();
  if (o.viewerPath[0] == '\0') abort();
  if (o.followUpSelection != (cmd.find("/nj") == std::string::npos)) abort();
  if (o.rebuild != (cmd.find("/rj") != std::string::npos)) abort();
  if (o.selectCurrent != (cmd.find("/jm") != std::string::npos)) abort();
  if (o.live != (cmd.find("/lv") != std::string::npos)) abort();
  if (cmd.find("/mp\"") == std::string::npos && strcmp(o.viewerPath, DEFAULT_VIEWER_PATH) != 0) abort();
  if (cmd.find("/wh") == std::string::npos && o.teraPadWindow != 0) abort();
  char line[300];
  if (ComposeViewerCommandLine(o.viewerPath, line, sizeof line) && strlen(line) >= sizeof line) abort();
  return 0;
}
