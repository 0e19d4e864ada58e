// The stand-in servers' decoders on hostile input: the time per byte must stay flat as forms and
// JSON bodies grow (a form decoder that compares every name with every other one does not).
#include <benchmark/benchmark.h>

#include <string>

#include "app/zintra-devserver/request_checks.h"

namespace {

void BM_DecodeFormFields(benchmark::State& state) {
    std::string form;
    for (int64_t i = 0; i < state.range(0); ++i) form += "f" + std::to_string(i) + "=x&";
    for (auto _ : state) benchmark::DoNotOptimize(zintra::dev::DecodeQuery(form));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(form.size()));
}
BENCHMARK(BM_DecodeFormFields)->Arg(100)->Arg(1000)->Arg(80000);

void BM_DecodeDeepJson(benchmark::State& state) {
    const std::string body = "{\"a\":" + std::string(static_cast<std::size_t>(state.range(0)), '[');
    for (auto _ : state) benchmark::DoNotOptimize(zintra::dev::DecodeJsonObject(body));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(body.size()));
}
BENCHMARK(BM_DecodeDeepJson)->Arg(1 << 10)->Arg(1 << 24);

}  // namespace
