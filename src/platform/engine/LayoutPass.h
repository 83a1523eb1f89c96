#pragma once
// The layout pass: run each frame before LateUpdate and again before a
// frame is drawn. The engine names no layout component; the first layout
// component made sets the pass (ui/LayoutGroup), and until then it does
// nothing.
namespace vp::LayoutPass {

void Set(void (*pass)());
void Run();

}  // namespace vp::LayoutPass
