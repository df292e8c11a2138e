// The bridge's message boxes: no owner window, an OK button and no icon.
#pragma once

inline constexpr char CAPTION_ERROR[] = "SorakaneforTeraPadエラー";
inline constexpr char CAPTION_START[] = "SorakaneforTeraPad";

void ShowBridgeMessage(const char* text, const char* caption);
