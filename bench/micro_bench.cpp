// Micro-benchmarks of the hot paths of a batch run: BMP decoding, PNG validation and the icon
// writer on a typical set.

#include <benchmark/benchmark.h>

#include "fixtures.h"
#include "icon/make_icon.h"
#include "imaging/bmp_codec.h"
#include "imaging/png_image.h"

namespace kestrova::bench {
namespace {

void BM_DecodeBmp(benchmark::State& state) {
    const auto bits = static_cast<int>(state.range(0));
    const auto size = static_cast<int32_t>(state.range(1));
    const auto file = serialiseBmp(noisyBitmap(size, bits));
    for (auto _ : state) {
        benchmark::DoNotOptimize(decodeBmp(file));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_DecodeBmp)->ArgsProduct({{1, 4, 8, 16, 24, 32}, {48, 256}});

// Validation reads the whole stream: every chunk's CRC and every row of the image data.
void BM_ValidatePng(benchmark::State& state) {
    const auto size = static_cast<uint32_t>(state.range(0));
    const auto file = noisyPng(size, static_cast<int>(state.range(1)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(PngImage::validate(file));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
    state.counters["pixels/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * size * size, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ValidatePng)->ArgsProduct({{256, 1024}, {2, 5}})->Unit(benchmark::kMicrosecond);

// The preview's full decode, for comparison with the validation.
void BM_DecodePngRgba(benchmark::State& state) {
    const auto file = noisyPng(static_cast<uint32_t>(state.range(0)), 5);
    for (auto _ : state) {
        benchmark::DoNotOptimize(PngImage::decodeRgba(file));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_DecodePngRgba)->Arg(1024)->Unit(benchmark::kMicrosecond);

void BM_BuildIconTypical(benchmark::State& state) {
    auto entries = typicalEntries();
    for (auto _ : state) {
        benchmark::DoNotOptimize(buildIcon(entries));
    }
}
BENCHMARK(BM_BuildIconTypical)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kestrova::bench

BENCHMARK_MAIN();
