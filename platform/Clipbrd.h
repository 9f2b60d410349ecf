// The system clipboard.
#pragma once

#include "Property.h"
#include "SysUtils.h"

class TClipboard {
public:
  TClipboard();
  TClipboard(const TClipboard &) = delete;
  TClipboard &operator=(const TClipboard &) = delete;

  // The clipboard's text; setting it puts plain text there.
  Property<String> AsText;
  // Puts a text and an HTML form of the same on the clipboard, so that
  // spreadsheets keep the cells of a table.
  void SetTextAndHtml(const String &text, const String &html);
};

// Returns the one clipboard of the program.
TClipboard *Clipboard();
