#include "bridge/modes/command_line.h"

#include <cstring>

#include "common/text_rules.h"

namespace {

const char* FindOption(const char* commandLine, const char* option) {
  return strstr(commandLine, option);
}

// "/wh" then the handle in decimal, ended by a blank. Without a blank
// anywhere after "/wh" the option counts for nothing; so does a longer text
// than a handle can have.
int32_t ReadWindowOption(const char* commandLine) {
  const char* wh = FindOption(commandLine, "/wh");
  if (!wh) return 0;
  const char* value = wh + 3;
  const char* blank = strchr(value, ' ');
  if (!blank) return 0;
  size_t len = static_cast<size_t>(blank - value);
  if (len > WINDOW_TEXT_LIMIT) return 0;
  return ReadDecimalN(value, len);
}

// "/mp" and a double quote, the path, a closing double quote. An empty or
// unclosed path keeps the default, and so does one too long for the buffer:
// a cut path would start some other program.
void ReadViewerPathOption(const char* commandLine, char* path, size_t pathSize) {
  CopyBounded(path, pathSize, DEFAULT_VIEWER_PATH);
  const char* mp = FindOption(commandLine, "/mp\"");
  if (!mp) return;
  const char* start = mp + 4;
  const char* close = strchr(start, '"');
  if (!close) return;
  size_t len = static_cast<size_t>(close - start);
  if (len == 0 || len >= pathSize) return;
  CopyBoundedN(path, pathSize, start, len);
}

}  // namespace

void ParseBridgeCommandLine(const char* commandLine, BridgeOptions* options) {
  if (!options) return;
  if (!commandLine) commandLine = "";
  options->teraPadWindow = ReadWindowOption(commandLine);
  ReadViewerPathOption(commandLine, options->viewerPath, sizeof options->viewerPath);
  options->followUpSelection = FindOption(commandLine, "/nj") == nullptr;
  options->rebuild = FindOption(commandLine, "/rj") != nullptr;
  options->selectCurrent = FindOption(commandLine, "/jm") != nullptr;
  options->live = FindOption(commandLine, "/lv") != nullptr;
}

bool ComposeViewerCommandLine(const char* viewerPath, char* out, size_t outSize) {
  if (!out || outSize == 0) return false;
  out[0] = '\0';
  if (!viewerPath) return false;
  size_t len = strlen(viewerPath);
  // The path was taken from between two quotes, so it holds none itself; a
  // quote from elsewhere would end the quoted program name early.
  if (memchr(viewerPath, '"', len) || len + 3 > outSize) return false;
  out[0] = '"';
  memcpy(out + 1, viewerPath, len);
  out[len + 1] = '"';
  out[len + 2] = '\0';
  return true;
}
