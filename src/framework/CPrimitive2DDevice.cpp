// The 2D batches' device side: the dynamic vertex buffer, upload and draw.
#include "framework/CPrimitive2D.h"

// The vertex buffers come with the device layer; until then a batch keeps
// its store only and draws nothing.
bool CPrimitive2DBase::create_buffer() { return true; }
void CPrimitive2DBase::release_buffer() { vb_ = nullptr; }
void CPrimitive2D::Flush() {}
void CPrimitive2D::Draw() {}
