/*
 * Keeps one replaceable layout callback and runs it on request, if set.
 */
#include "platform/engine/LayoutPass.h"

namespace vp::LayoutPass {
namespace {
void (*g_pass)() = nullptr;
}  // namespace

void Set(void (*pass)()) { g_pass = pass; }

void Run() {
    if (g_pass) g_pass();
}

}  // namespace vp::LayoutPass
