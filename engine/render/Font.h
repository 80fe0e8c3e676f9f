#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

struct _TTF_Font;

namespace engine {

struct FontStyle {
    int pixels = 16;
    bool bold = false;
    bool italic = false;

    bool operator==(const FontStyle&) const = default;
    auto operator<=>(const FontStyle&) const = default;
};

// A regular and a bold TrueType face over SDL_ttf, opened once per pixel size on demand.
// Italic is slanted from the upright faces. Needs no display or GL context, so text can
// be measured anywhere. Not thread-safe.
class Font {
public:
    static constexpr const char* DefaultRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* DefaultBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    // Sizes are clamped to this range, so a stray <size=100000> cannot allocate huge glyphs.
    static constexpr int MinPixels = 1;
    static constexpr int MaxPixels = 512;

    // Returns nullptr and "path: reason" when a face cannot be opened.
    static std::unique_ptr<Font> open(const std::filesystem::path& regular, const std::filesystem::path& bold,
                                      std::string& error);
    // DejaVu Sans from fonts-dejavu-core.
    static std::unique_ptr<Font> openDefault(std::string& error);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Rounds and clamps a requested size in pixels.
    static int pixelSize(float pixels);

    // Advance width of `text` on one line, in pixels.
    float width(std::string_view text, const FontStyle& style);
    // Height of a rendered line image and the part of it above the baseline.
    float height(const FontStyle& style);
    float ascent(const FontStyle& style);
    // Distance from one baseline to the next.
    float lineSkip(const FontStyle& style);

    // Renders `text` as white, alpha-covered RGBA pixels, rows top to bottom.
    // False for empty text or when SDL_ttf fails.
    bool render(std::string_view text, const FontStyle& style, std::vector<std::uint8_t>& rgba, int& width,
                int& height);

private:
    Font(std::filesystem::path regular, std::filesystem::path bold)
        : regularPath_(std::move(regular)), boldPath_(std::move(bold)) {}
    _TTF_Font* face(const FontStyle& style);

    std::filesystem::path regularPath_, boldPath_;
    std::map<std::tuple<int, bool, bool>, _TTF_Font*> faces_;
    bool ttfStarted_ = false;
};

} // namespace engine
