// Built by the layering tests against one floor's include set: the header named by the build
// compiles there only when the floor may see it.
#include VX_PROBE_HEADER
