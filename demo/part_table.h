#pragma once
// The show's parts by name, for the command lines that take a place in the
// show (zorvenia --from, zorvenia-capture --from and --to, ZORVENIA_START_ORDER
// takes orders only) and for --list-parts.
#include <cstdint>
#include <string>
#include <vector>

struct ShowPart {
  const char* name;  // as typed: lower case, words joined by '-'
  int32_t order;     // where it starts: an order of the first module, from 44 the second's
};

// The parts in play order, one per event of the show's timeline that shows
// something (keep in step with BuildShowTimeline and ShowPartName, whose
// names these are with '-' for ' ').
const std::vector<ShowPart>& ShowParts();

// The order `text` names: a whole number from 0 to 65535, or a part's name
// (any case; ' ' or '-' between words). -1 when it is neither.
int32_t PartOrder(const std::string& text);

// "tunnel, landscape, ...": every name, for messages.
std::string PartNames();

// The --list-parts table, a line a part: name, start order and the time it
// starts in the show's music ("m:ss.s" from the first module's start), from
// the two modules' bytes; "?" for the times when a module cannot be read.
std::string FormatPartList(const std::vector<uint8_t>& firstModule,
                           const std::vector<uint8_t>& secondModule);
