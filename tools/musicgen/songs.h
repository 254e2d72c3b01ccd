// The show's two modules, composed in code.
//
// "kri#tq.it": 45 orders of 128 rows (the last one 64 rows: the final hit and
// its tail), speed 3 / tempo 160: 8 rows a beat at 160 BPM, 6 s an order.
// "devils'.mod": 57 orders of 64 rows, speed 6 / tempo 170: 4 rows a beat at
// 170 BPM, 5.65 s an order; orders 44-55 are the credits, 56 the ending.
#pragma once

#include "tools/modwriter/modwriter.h"

namespace musicgen {

modwriter::Module composeKritq();
modwriter::Module composeDevils();

}  // namespace musicgen
