/*
 * Keeps the fixed list of show parts with their start orders and derives three things from it: a
 * text-to-order lookup, the comma-joined names for messages, and the --list-parts table, whose
 * times come from CaptureMusicSeconds over both module images.
 */
#include "demo/part_table.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "demo/show_length.h"

namespace {

// Where the credits take over on the second module, and where the show ends.
constexpr int32_t kHandoverOrder = 44;
constexpr int32_t kEndOrder = 56;

// `text` in the table's spelling: lower case, '-' between words.
std::string Spelled(const std::string& text) {
  std::string spelled;
  for (char c : text)
    spelled += c == ' ' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return spelled;
}

}  // namespace

const std::vector<ShowPart>& ShowParts() {
  static const std::vector<ShowPart> parts = {
      {"tunnel", 1}, {"landscape", 8}, {"picture", 16},      {"cube-world", 19},  {"zoom-blur", 23},
      {"balls", 26}, {"sss", 28},      {"hidden-world", 38}, {"last-action", 40}, {"credits", 44},
  };
  return parts;
}

int32_t PartOrder(const std::string& text) {
  // At most five digits keeps strtol's result small, and 0xFFFF then bounds it: "65535" gives
  // 65535, "65536" gives -1 and "007" gives 7. A sign or space falls through to the names and
  // fails there.
  if (!text.empty() && text.size() <= 5 &&
      text.find_first_not_of("0123456789") == std::string::npos) {
    const long order = std::strtol(text.c_str(), nullptr, 10);
    return order <= 0xFFFF ? static_cast<int32_t>(order) : -1;
  }
  for (const ShowPart& part : ShowParts())
    if (Spelled(text) == part.name) return part.order;
  return -1;
}

std::string PartNames() {
  std::string names;
  for (const ShowPart& part : ShowParts())
    names += (names.empty() ? "" : ", ") + std::string(part.name);
  return names;
}

std::string FormatPartList(const std::vector<uint8_t>& firstModule,
                           const std::vector<uint8_t>& secondModule) {
  std::string table = "part          order  time\n";
  for (const ShowPart& part : ShowParts()) {
    const double seconds =
        CaptureMusicSeconds(firstModule, secondModule, 0, part.order, kHandoverOrder, kEndOrder);
    char line[80];
    if (seconds < 0)
      std::snprintf(line, sizeof line, "%-13s %5d  ?\n", part.name, part.order);
    else
      std::snprintf(line, sizeof line, "%-13s %5d  %d:%04.1f\n", part.name, part.order,
                    static_cast<int>(seconds) / 60,
                    seconds - 60 * (static_cast<int>(seconds) / 60));
    table += line;
  }
  return table;
}
