// CPU cost of the render layer's text path (rich-text parsing, layout with SDL_ttf
// measuring for a short label and a wrapped paragraph; the renderer caches layouts, so
// this is paid when a label's text or box changes) and of OBJ parsing for a mid-sized
// model. None of this needs a display.

#include "engine/render/Font.h"
#include "engine/render/Mesh.h"
#include "engine/render/RichText.h"
#include "engine/render/TextLayout.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

const char* const Paragraph =
    "The <b>new house</b> smells of paint. Boxes line the hall, and somewhere upstairs a "
    "<color=#ffcc00>radio</color> plays. <i>Tomorrow is the first day of school</i>, and "
    "the bag by the door is still <size=22>empty</size>. Dinner is at seven.";

std::unique_ptr<engine::Font> openFont(benchmark::State& state) {
    std::string error;
    auto font = engine::Font::openDefault(error);
    if (!font) state.SkipWithError(error.c_str());
    return font;
}

void BM_ParseRichText(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::RichText::parse(Paragraph));
}
BENCHMARK(BM_ParseRichText);

void BM_LayoutLabel(benchmark::State& state) {
    auto font = openFont(state);
    if (!font) return;
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::TextLayout::layout(*font, "Score: <b>1200</b>", 18, {0, 0, 200, 30},
                                                            {engine::HorizontalAlign::Center}, false));
}
BENCHMARK(BM_LayoutLabel);

void BM_LayoutWrappedParagraph(benchmark::State& state) {
    auto font = openFont(state);
    if (!font) return;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            engine::TextLayout::layout(*font, Paragraph, 16, {0, 0, 360, 200}, {}, true));
}
BENCHMARK(BM_LayoutWrappedParagraph);

// One word far wider than its box, broken between characters over many lines, at two lengths:
// the time per character must stay flat.
void BM_LayoutVeryLongWord(benchmark::State& state) {
    auto font = openFont(state);
    if (!font) return;
    std::string word;
    for (long i = 0; i < state.range(0); ++i)
        word += static_cast<char>('a' + i % 26);
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::TextLayout::layout(*font, word, 16, {0, 0, 360, 200}, {}, true));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LayoutVeryLongWord)->Arg(6554)->Arg(65536)->Unit(benchmark::kMillisecond)->Complexity();

void BM_ParseObjGrid(benchmark::State& state) {
    // A 100x100 grid of quads with normals: 10k faces, 20k triangles.
    std::string obj;
    const int n = 100;
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x)
            obj += "v " + std::to_string(x) + " 0 " + std::to_string(z) + "\n";
    obj += "vn 0 1 0\n";
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            int a = z * (n + 1) + x + 1, b = a + 1, c = a + n + 2, d = a + n + 1;
            obj += "f " + std::to_string(a) + "//1 " + std::to_string(d) + "//1 " + std::to_string(c) +
                   "//1 " + std::to_string(b) + "//1\n";
        }
    std::string error;
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::Mesh::parseObj(obj, "grid.obj", error));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(obj.size()));
}
BENCHMARK(BM_ParseObjGrid);

} // namespace
