/*
 * Measures and rasterizes text from two font files at any size in the allowed range. The measuring
 * methods and render all obtain their TTF_Font from face(), which opens it on first use and keeps
 * it in faces_ until the destructor closes it. If a face cannot be opened, measurements are 0 and
 * render returns false.
 */
#include "engine/render/Font.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

std::unique_ptr<Font> Font::open(const std::filesystem::path& regular, const std::filesystem::path& bold,
                                 std::string& error) {
    // TTF_Init and TTF_Quit count, so each Font holds one reference of its own.
    if (TTF_Init() != 0) {
        error = std::string("cannot start SDL_ttf: ") + TTF_GetError();
        return nullptr;
    }
    std::unique_ptr<Font> font(new Font(regular, bold));
    // Set before the faces are opened, so the early return below destroys a Font that gives back
    // its SDL_ttf reference.
    font->ttfStarted_ = true;
    // Open both faces now so a missing file is reported here, not at the first draw.
    for (bool isBold : {false, true}) {
        FontStyle style{16, isBold, false};
        if (!font->face(style)) {
            error = (isBold ? bold : regular).string() + ": cannot open font: " + TTF_GetError();
            return nullptr;
        }
    }
    return font;
}

std::unique_ptr<Font> Font::openDefault(std::string& error) {
    return open(DefaultRegular, DefaultBold, error);
}

// Faces are closed before TTF_Quit, because the last quit shuts down the library they depend on.
// Null entries stand for failed opens.
Font::~Font() {
    for (auto& [key, face] : faces_)
        if (face) TTF_CloseFont(face);
    if (ttfStarted_) TTF_Quit();
}

int Font::pixelSize(float pixels) {
    if (!std::isfinite(pixels)) return MinPixels;
    // The inner clamp keeps the rounded value well inside int before the final one: 1e9 becomes
    // 1000000, then 512. Halves round away from zero, so 14.5 gives 15.
    return std::clamp(static_cast<int>(std::lround(std::clamp(pixels, -1.0f, 1e6f))), MinPixels, MaxPixels);
}

TTF_Font* Font::face(const FontStyle& style) {
    int pixels = std::clamp(style.pixels, MinPixels, MaxPixels);
    // The key uses the clamped size, so requests for 600 and 512 pixels share one open face.
    auto key = std::make_tuple(pixels, style.bold, style.italic);
    if (auto it = faces_.find(key); it != faces_.end()) return it->second;
    // SDL_ttf sizes are points at 72 dpi, which is one pixel each.
    TTF_Font* face = TTF_OpenFont((style.bold ? boldPath_ : regularPath_).c_str(), pixels);
    if (face && style.italic) TTF_SetFontStyle(face, TTF_STYLE_ITALIC);
    // A failed open is remembered too, so it is not retried every frame.
    faces_[key] = face;
    return face;
}

float Font::width(std::string_view text, const FontStyle& style) {
    TTF_Font* f = face(style);
    if (!f || text.empty()) return 0;
    int w = 0, h = 0;
    // SDL_ttf needs a terminated string, which a string_view does not promise, hence the copy.
    if (TTF_SizeUTF8(f, std::string(text).c_str(), &w, &h) != 0) return 0;
    return static_cast<float>(w);
}

float Font::height(const FontStyle& style) {
    TTF_Font* f = face(style);
    return f ? static_cast<float>(TTF_FontHeight(f)) : 0.0f;
}

float Font::ascent(const FontStyle& style) {
    TTF_Font* f = face(style);
    return f ? static_cast<float>(TTF_FontAscent(f)) : 0.0f;
}

float Font::lineSkip(const FontStyle& style) {
    TTF_Font* f = face(style);
    return f ? static_cast<float>(TTF_FontLineSkip(f)) : 0.0f;
}

bool Font::render(std::string_view text, const FontStyle& style, std::vector<std::uint8_t>& rgba, int& width,
                  int& height) {
    TTF_Font* f = face(style);
    if (!f || text.empty()) return false;
    SDL_Surface* rendered =
        TTF_RenderUTF8_Blended(f, std::string(text).c_str(), SDL_Color{255, 255, 255, 255});
    if (!rendered) return false;
    // RGBA32 fixes the byte order in memory as R, G, B, A on any endianness, whatever layout
    // SDL_ttf produced.
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!converted) return false;
    width = converted->w;
    height = converted->h;
    rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    const auto* src = static_cast<const std::uint8_t*>(converted->pixels);
    // Copied row by row because a surface's pitch may include padding after the pixels, while
    // `rgba` is tightly packed.
    for (int y = 0; y < height; ++y)
        std::memcpy(rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 4,
                    src + static_cast<size_t>(y) * static_cast<size_t>(converted->pitch),
                    static_cast<size_t>(width) * 4);
    SDL_FreeSurface(converted);
    return true;
}

} // namespace engine
