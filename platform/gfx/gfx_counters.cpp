// The device's work totals and the fragment-counting queries.

#include "platform/gfx/gfx_counters.h"

#include "platform/gfx/gl_api.h"
#include "platform/gfx/gl_context.h"

namespace gfx {

WorkTotals gWork{};

namespace {

// Binds and state changes are read off the GL entry points' own call counts:
// the GL state shadow (gl_cache.h) lets only real changes through.
struct GlCallTotals {
  uint64_t programBinds, textureBinds, stateChanges;
};

GlCallTotals GlCalls() {
  GlCallTotals t;
  t.programBinds = gl.UseProgram.calls;
  t.textureBinds = gl.BindTexture.calls;
  t.stateChanges = gl.Enable.calls + gl.Disable.calls + gl.BlendFunc.calls + gl.DepthFunc.calls +
                   gl.DepthMask.calls + gl.ColorMask.calls + gl.CullFace.calls +
                   gl.PolygonMode.calls + gl.Viewport.calls + gl.Scissor.calls +
                   gl.DepthRange.calls + gl.DepthRangef.calls + gl.BindSampler.calls +
                   gl.SamplerParameteri.calls + gl.SamplerParameterf.calls +
                   gl.SamplerParameterfv.calls;
  return t;
}

GlCallTotals gBaseline{};  // GlCalls() when the totals last started again

// A ring of occlusion queries: `pending` ended ones waiting for their result,
// oldest at `first`, then the one counting now.
constexpr int kQueries = 8;
GLuint gQueries[kQueries] = {};
uint32_t gTags[kQueries] = {};
int gFirst = 0, gPending = 0;
bool gCounting = false;

// Hands out the results that are in, oldest first; waits for at least `wait` of them.
void TakeResults(int wait, GfxFragmentSink sink, void* user) {
  while (gPending > 0) {
    const GLuint query = gQueries[gFirst];
    if (wait <= 0) {
      GLuint available = 0;
      gl.GetQueryObjectuiv(query, GL_QUERY_RESULT_AVAILABLE, &available);
      if (!available) return;
    }
    GLuint fragments = 0;
    gl.GetQueryObjectuiv(query, GL_QUERY_RESULT, &fragments);
    sink(user, gTags[gFirst], fragments);
    gFirst = (gFirst + 1) % kQueries;
    --gPending;
    --wait;
  }
}

void BeginNext() {
  gl.BeginQuery(GL_SAMPLES_PASSED, gQueries[(gFirst + gPending) % kQueries]);
}

}  // namespace

void ResetWorkCounters() {
  gWork = WorkTotals{};
  gBaseline = GlCalls();
}

}  // namespace gfx

using namespace gfx;

GfxWorkCounters GfxGetWorkCounters() {
  const GlCallTotals calls = GlCalls();
  GfxWorkCounters c;
  c.draws = gWork.draws;
  c.vertices = gWork.vertices;
  c.triangles = gWork.triangles;
  c.programBinds = calls.programBinds - gBaseline.programBinds;
  c.textureBinds = calls.textureBinds - gBaseline.textureBinds;
  c.stateChanges = calls.stateChanges - gBaseline.stateChanges;
  c.uploads = gWork.uploads;
  c.uploadBytes = gWork.uploadBytes;
  c.programs = gWork.programs;
  c.glslBytes = gWork.glslBytes;
  return c;
}

bool GfxStartFragmentCount() {
  const GlContextInfo* context = GfxContext();
  if (!context || context->es) return false;
  if (gCounting) return true;
  if (!gQueries[0]) gl.GenQueries(kQueries, gQueries);  // kept for the context's life
  BeginNext();
  gCounting = true;
  return true;
}

void GfxMarkFragmentCount(uint32_t tag, GfxFragmentSink sink, void* user) {
  if (!gCounting) return;
  gl.EndQuery(GL_SAMPLES_PASSED);
  gTags[(gFirst + gPending) % kQueries] = tag;
  ++gPending;
  TakeResults(gPending == kQueries ? 1 : 0, sink, user);  // the next query needs a free slot
  BeginNext();
}

void GfxFinishFragmentCount(GfxFragmentSink sink, void* user) {
  if (!gCounting) return;
  gl.EndQuery(GL_SAMPLES_PASSED);
  gCounting = false;
  TakeResults(gPending, sink, user);
}
