#include "tools/musicgen/sync_points.h"

namespace musicgen {

namespace {

void addRows(std::vector<SyncRow>& out, int order, std::initializer_list<int> rows) {
  for (int r : rows) out.push_back({order, r});
}

}  // namespace

const std::vector<SyncRow>& kritqShowSyncs() {
  static const std::vector<SyncRow> rows = [] {
    std::vector<SyncRow> v;
    addRows(v, 5, {4, 12, 68, 76, 100, 108});  // tunnel logo beats
    addRows(v, 6, {4, 12, 68, 76, 100, 108});
    addRows(v, 9, {72});                                                 // landscape group logo
    addRows(v, 26, {8, 12, 32, 40, 44, 64, 72, 76, 96, 104, 108, 124});  // balls inversion
    addRows(v, 27, {0, 8, 12, 32, 40, 44, 64, 72, 76, 84});
    addRows(v, 31, {0, 12, 32, 44, 64, 76, 96, 98, 108, 110, 124});  // picture flashes
    addRows(v, 32, {0, 12, 32, 44, 64, 76});
    addRows(v, 41, {96});  // last part: fade and logo
    return v;
  }();
  return rows;
}

const std::vector<SyncRow>& devilsShowSyncs() {
  static const std::vector<SyncRow> rows = [] {
    std::vector<SyncRow> v;
    addRows(v, 44, {32});
    for (int o : {45, 46, 47}) addRows(v, o, {0, 32});
    for (int o : {48, 49, 50, 51}) addRows(v, o, {0, 6, 32});
    addRows(v, 52, {0});
    addRows(v, 54, {0});
    return v;
  }();
  return rows;
}

// A flash opens every part after the first; a part is left through a fade to
// white (0.96 s before the change) or to black (2 s before), and the next
// part's first row ends the fade and flashes, so the picture comes back
// through white. The tunnel opens the show under the fade in from black: a
// flash there would show as one flat grey frame.
const std::vector<SyncCode>& kritqSyncCodes() {
  static const std::vector<SyncCode> codes = {
      {0, 0, 4},                             // fade in with the first note
      {7, 107, 5},  {8, 0, 3},  {8, 0, 2},   // landscape
      {12, 0, 2},                            // landscape, second half
      {15, 85, 1},  {16, 0, 3}, {16, 0, 2},  // picture
      {18, 107, 5}, {19, 0, 3}, {19, 0, 2},  // cube world
      {22, 85, 1},  {23, 0, 3}, {23, 0, 2},  // zoom blur
      {26, 0, 2},                            // balls
      {28, 0, 2},                            // picture flashes
      {33, 0, 2},                            // their climax
      {37, 85, 1},  {38, 0, 3}, {38, 0, 2},  // hidden world
      {39, 107, 5}, {40, 0, 3}, {40, 0, 2},  // last part
      {42, 32, 2},                           // the picture returns after the black
      {43, 107, 5}, {44, 0, 3}, {44, 0, 2},  // credits
  };
  return codes;
}

const std::vector<SyncCode>& devilsSyncCodes() {
  static const std::vector<SyncCode> codes = {
      {44, 0, 2},  // credits start
      {55, 0, 1},  // to black while the music fades out
  };
  return codes;
}

}  // namespace musicgen
