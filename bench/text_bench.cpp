// Encoding speed of the text window's character sets: 1 MB of mixed text
// (ASCII, Latin, Greek, Cyrillic, CJK) through each set of the font ROM
// page's list, MB/s of input printed per set.
#include <benchmark/benchmark.h>

#include <string>

#include "text/text_encoding.h"

namespace {

std::u16string Mixed_Text() {
    const std::u16string piece =
        u"Hello, world 123 \u00e9\u00fc\u00df \u03a9\u03b1 \u0416\u0438 "
        u"\u4e2d\u6587\u65e5\u672c\u304b\u306a ";
    std::u16string text;
    const size_t units = (1u << 20) / sizeof(char16_t);  // 1 MB of UTF-16
    while (text.size() < units) text += piece;
    text.resize(units);
    return text;
}

void Encode_Set(benchmark::State& state) {
    const int item = int(state.range(0));
    static const std::u16string text = Mixed_Text();
    for (auto _ : state) {
        auto bytes = zq::text::Encode_Font_Rom(item, text);
        benchmark::DoNotOptimize(bytes);
    }
    const double mb = double(text.size() * sizeof(char16_t)) / (1 << 20);
    state.counters["MB/s"] =
        benchmark::Counter(mb * double(state.iterations()), benchmark::Counter::kIsRate);
    // Several items show "_" in the list: the converter names them apart.
    const zq::text::Charset& set = zq::text::Charsets()[size_t(item)];
    std::string label = set.item_text;
    if (set.converter) label += std::string(" (") + set.converter + ")";
    state.SetLabel(label);
}

void Items(benchmark::internal::Benchmark* b) {
    for (int item = 0; item < zq::text::kCharsetItems; ++item)
        if (item != zq::text::kSeparatorItem) b->Arg(item);
}

}  // namespace

BENCHMARK(Encode_Set)->Apply(Items)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
