#pragma once

#include "platform/Math.h"

struct SDL_Surface;

namespace qv {

// Drawing into 32-bit ARGB surfaces, used to build picture textures once instead of drawing
// their parts every frame. Colours are blended over what is there; edges are smoothed.
namespace compose {

// A new transparent ARGB8888 surface, or nullptr.
SDL_Surface* NewSurface(int width, int height);

// A rounded rectangle, painted only on rows y0 <= y < y1 (for bands within a shape).
void RoundedRect(SDL_Surface* s, Rect r, float radius, Color c, float y0 = -1e9f, float y1 = 1e9f);
void FillRect(SDL_Surface* s, Rect r, Color c);
void VerticalGradient(SDL_Surface* s, Color top, Color bottom);
void Triangle(SDL_Surface* s, Vec2 a, Vec2 b, Vec2 c, Color colour);
void Disc(SDL_Surface* s, Vec2 centre, float radius, Color c);

// Multiplies every pixel, alpha included, by `c`.
void Multiply(SDL_Surface* s, Color c);

// Scales `src` (any format) into `dst` at `r`, smoothly, multiplied by `tint`, blended over.
void Blit(SDL_Surface* dst, SDL_Surface* src, Rect r, Color tint);

}  // namespace compose
}  // namespace qv
