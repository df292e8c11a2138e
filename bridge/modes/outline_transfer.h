// One file's outline sent to the viewer as one rebuild transaction. Rebuild,
// live updates and anything else that sends an outline go through here, so
// every sender keeps the same order of items and the same cuts.
#pragma once
#include <cstddef>
#include <functional>
#include <string>

#include "bridge/modes/modes.h"
#include "common/section_lengths.h"

class CDdeClient;

struct OutlineDocument {
  const char* fileName;   // as shown in the tree ("無題" for an untitled text)
  const char* fileId;     // the editor window's file ID text
  const char* text;       // the whole document, may be null
  size_t textLength;
  // Reads the text (sets text and textLength) and does whatever else is slow
  // before the headlines can go: called right after "__ReSetSTART__", so that
  // the viewer shows it is busy meanwhile. Empty: the text is given above.
  std::function<void(OutlineDocument&)> readAfterStart = nullptr;
  // An extension item poked right before "__FileName__" (null: none); set
  // only for a viewer known to take extensions.
  const char* beforeNameItem = nullptr;
};

struct OutlineTransferResult {
  size_t headlines = 0;          // heading lines sent
  unsigned extensions = 0;       // what the viewer said it takes (common/link_extensions.h)
  bool lengthsSent = false;      // the viewer took every part of lengths (below)
  OutlineLengths lengths;        // what was counted for it
};

// FileName, HideHandle, ReSetSTART, the read, every headline, ReSetEND, on
// an open conversation. ReSetEND is always sent, so the viewer never stays
// busy. The document is handed back as the read left it.
OutlineTransferResult TransferOutline(CDdeClient& client, const HeadingSyntax& syntax, OutlineDocument& document);
