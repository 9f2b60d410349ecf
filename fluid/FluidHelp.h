// The help page, made from the fluid data's own tables (the fields, the file
// layout and the record checks) so that it always says what the program does.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "FluidTable.h"
#include "RecordChecks.h"

// A section that another layer adds to the page, after the fluid data's own.
struct HelpSection {
  std::string Anchor; // its name in links, ASCII
  std::string Title;  // plain text, UTF-8
  std::string Body;   // HTML, UTF-8
};

// What the window puts into the page beside the fluid data's parts.
struct HelpAdditions {
  std::string DecimalSeparator = "."; // the bounds are written with it
  std::string Intro;                  // HTML under the title
  std::array<std::string, FluidFieldCount> FieldNotes{}; // HTML ending the section of column 1, 2, ...
  std::vector<HelpSection> Sections;
};

// The anchor of the section on the data file's layout.
inline constexpr std::string_view FileLayoutAnchor = "file";

// Returns the whole page, HTML in UTF-8: the intro, a table of contents; one
// section per field, anchored at its name (e.g. "PCY"), with its header,
// meaning, unit, place in a file line, and what the checks in steps test of it
// with their exact warnings; the file layout; then the added sections.
std::string FluidHelpPage(const HelpAdditions &additions = {},
                          std::span<const CheckStep> steps = CheckSteps);

// The anchor of the section on the notes; relation n is at "note-n".
inline constexpr std::string_view NotesAnchor = "notes";

// Returns the section on the notes, made from the note table: what a note
// is and when it is worked out; then, for each relation, its cell, the
// fields it needs, its formula, when it gives a note and where it comes
// from. Where is HTML that tells where the notes show.
HelpSection NotesHelpSection(std::string_view separator, std::string_view where);

// Returns text with &, <, > and " escaped, and line feeds as line breaks.
std::string HtmlText(std::string_view text);

// Returns a number as the page writes it: the shortest decimal that reads
// back as the same double, with separator as its decimal mark.
std::string HelpNumber(double value, std::string_view separator = ".");
