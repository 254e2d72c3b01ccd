// Where the show looks at the music: the position syncs its parts register
// (the music must hit there) and the sync effect codes written into the
// modules (1 fade to black, 2 flash, 3 end a fade, 4 fade in, 5 fade to white).
#pragma once

#include <vector>

namespace musicgen {

struct SyncRow {
  int order, row;
};

struct SyncCode {
  int order, row, code;
};

// Position syncs the show registers on "kri#tq.it" and on "devils'.mod".
const std::vector<SyncRow>& kritqShowSyncs();
const std::vector<SyncRow>& devilsShowSyncs();

// Sync effect commands written into each module, in song order.
const std::vector<SyncCode>& kritqSyncCodes();
const std::vector<SyncCode>& devilsSyncCodes();

}  // namespace musicgen
