// Renderer.cpp: the current renderer, defaulting to the null back end.
#include "plat/Renderer.h"

namespace plat {
namespace {
Renderer g_null;
Renderer* g_current = &g_null;
} // namespace

Renderer* Renderer::current() { return g_current; }
void Renderer::setCurrent(Renderer* renderer) { g_current = renderer ? renderer : &g_null; }

} // namespace plat
