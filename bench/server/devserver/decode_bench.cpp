// The stand-in servers' decoders on hostile input: the time per byte must stay flat as forms and
// JSON bodies grow (a form decoder that compares every name with every other one does not).
#include <benchmark/benchmark.h>

#include <string>

#include "server/devserver/request_checks.h"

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

// One flat object of many short members, as wide as a body may be (1 MiB is about 90,000
// members): an object that looks up every new name among the ones before it is quadratic.
void BM_DecodeWideJson(benchmark::State& state) {
    std::string body = "{";
    for (int64_t i = 0; i < state.range(0); ++i) body += (i ? ",\"" : "\"") + std::to_string(i) + "\":0";
    body += "}";
    for (auto _ : state) benchmark::DoNotOptimize(zintra::dev::DecodeJsonObject(body));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(body.size()));
}
BENCHMARK(BM_DecodeWideJson)->Arg(100)->Arg(1000)->Arg(10000)->Arg(90000)->Unit(benchmark::kMillisecond);

}  // namespace
