#pragma once
// BitmapData.draw for a run while it has a renderer: display objects drawn into bitmaps as frames draw them,
// with the rasters of shapes and the pixels of bitmaps kept from one draw to the next.

namespace flash {
class Runtime;
}

namespace player::render {

// A renderer of the run is made: the first makes the run's BitmapData.draw draw.
void attachBitmapDraw(flash::Runtime& run);
// A renderer of the run goes: with the last, the run's BitmapData.draw draws no more, and what it kept goes.
void detachBitmapDraw(flash::Runtime& run);

}  // namespace player::render
