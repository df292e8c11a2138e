// The bridge's command line, read without touching any window: TeraPad
// writes it from its tool settings, so every option is a plain substring.
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr char DEFAULT_VIEWER_PATH[] = "Sorakane.exe";
inline constexpr size_t VIEWER_PATH_SIZE = 260;   // 259 characters and the NUL
inline constexpr size_t WINDOW_TEXT_LIMIT = 19;   // digits of a handle after "/wh"

struct BridgeOptions {
  int32_t teraPadWindow;             // "/wh"; 0 when absent or unreadable
  char viewerPath[VIEWER_PATH_SIZE]; // "/mp" in double quotes
  bool followUpSelection;            // off with "/nj"
  bool rebuild;                      // "/rj"
  bool selectCurrent;                // "/jm"
  bool live;                         // "/lv": stay and keep the viewer in step
};

// Never fails: options that are malformed or too long keep their defaults.
void ParseBridgeCommandLine(const char* commandLine, BridgeOptions* options);

// The command line that starts the viewer: the path in double quotes, so
// that a path holding blanks starts that program and nothing else. Returns
// false (out emptied) when it does not fit into outSize bytes.
bool ComposeViewerCommandLine(const char* viewerPath, char* out, size_t outSize);
