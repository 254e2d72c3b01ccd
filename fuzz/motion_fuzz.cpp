// The motion and envelope reader: the input is the text that follows a
// motion header line in a scene file. ReadMotion reads it from the same kind
// of stream the scene reader gives it (the text in engine memory with a
// newline added), and the motion is evaluated at a few times, as frames do.

#include <cstdio>
#include <cstring>

#include "engine/archive/archive.h"
#include "engine/core/memory.h"
#include "engine/render/motion_eval.h"
#include "engine/scene/motion.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzEngineSetUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint32_t before = EngineBytesInUse;
  auto* text = static_cast<char*>(EngineAlloc(static_cast<uint32_t>(size + 1)));
  memcpy(text, data, size);
  text[size] = '\n';
  ArchiveFile file = {static_cast<int32_t>(size + 1), 0, fmemopen(text, size + 1, "r")};
  FuzzCheck(file.stream != nullptr, "fmemopen");

  Motion motion = {};
  ReadMotion(&file, &motion);
  FuzzCheck(motion.keyStride >= kKeyHeaderFloats && motion.keyCount >= 0,
            "a motion's stride and count");
  FuzzCheck((motion.keys != nullptr) == (motion.keyCount > 0),
            "keys exactly when the count says so");
  float out[16] = {};
  for (const float time : {-1.0f, 0.0f, 2.5f, 60.0f, 1e9f}) EvaluateMotion(&motion, time, out, 16);

  fclose(file.stream);
  EngineFree(motion.keys);
  EngineFree(text);
  FuzzCheck(EngineBytesInUse == before, "the motion's keys are all it held");
  return 0;
}
