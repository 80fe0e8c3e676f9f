#pragma once

#include "engine/render/Rect.h"

namespace engine {

// How drawImage crops an image for a partial fill (health bars, cooldown meters).
enum class FillMethod {
    Simple,     // the whole image; fill amount ignored
    Horizontal, // keeps the left part, fill amount of the width
    Vertical,   // keeps the bottom part, fill amount of the height
};

// The part of an image drawn for a fill amount.
struct ImageFillCrop {
    Rect screen; // where it lands, in screen pixels
    Rect uv;     // which part of the texture, 0..1 with v = 0 at the top row
};

class ImageFill {
public:
    // fillAmount is clamped to 0..1 (NaN counts as 0). A zero fill gives an empty
    // screen rect, which draws nothing.
    static ImageFillCrop crop(Rect rect, float fillAmount, FillMethod method);
};

} // namespace engine
