// Throughput of the message reader over a generated corpus of 10,000
// messages, base64 decoding speed, and the time the reader takes over
// hostile messages of 10 MB.
#include <benchmark/benchmark.h>

#include <random>

#include "message_corpus.h"
#include "mime/base64_streams.h"
#include "mime/pim_msg.h"
#include "mime/text_helpers.h"

namespace tw::bench {
namespace {

constexpr int kCorpusSize = 10000;
constexpr size_t kHostileSize = 10 * 1024 * 1024;

const std::vector<std::string>& Corpus() {
  static const std::vector<std::string> corpus = MakeMessageCorpus(kCorpusSize);
  return corpus;
}

// From the raw bytes, as a message file or a server's reply holds them, to
// the parsed message with its attachments decoded.
void ParseMessage(const std::string& raw) {
  TPimMsg message;
  message.RawMail = SplitIntoLines(raw);
  message.ParseRawMail();
  benchmark::DoNotOptimize(message.Text.data());
}

void BM_ParseCorpus(benchmark::State& state) {
  const auto& corpus = Corpus();
  int64_t bytes = 0;
  for (const auto& raw : corpus) bytes += static_cast<int64_t>(raw.size());
  for (auto _ : state)
    for (const auto& raw : corpus) ParseMessage(raw);
  state.SetBytesProcessed(state.iterations() * bytes);
  state.SetItemsProcessed(state.iterations() * kCorpusSize);
  state.counters["corpus_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_ParseCorpus)->Unit(benchmark::kMillisecond)->MinTime(3);

std::string RandomBytes(size_t size) {
  std::mt19937 random(7);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

// The decoder itself: 64 MB of base64 lines into a buffer that is reused,
// as the get-mail task's memory is once it has run for a while.
void BM_Base64Decode(benchmark::State& state) {
  const std::string encoded = EncodeBase64(RandomBytes(64 * 1024 * 1024));
  MemoryByteStream target;
  target.Bytes().assign(encoded.size(), '\0');  // touched once, before the clock runs
  for (auto _ : state) {
    target.Seek(0, SeekOrigin::kBeginning);
    target.Bytes().clear();
    TBase64DecodingStream decoder(target);
    decoder.Write(encoded);
    benchmark::DoNotOptimize(target.Bytes().data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(encoded.size()));
}
BENCHMARK(BM_Base64Decode)->Unit(benchmark::kMillisecond)->MinTime(2);

// The same into fresh memory each time: on this machine the page faults of
// a new 48 MB buffer cost more than the decoding.
void BM_Base64DecodeFreshBuffer(benchmark::State& state) {
  const std::string encoded = EncodeBase64(RandomBytes(64 * 1024 * 1024));
  for (auto _ : state) benchmark::DoNotOptimize(DecodeBase64(encoded));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(encoded.size()));
}
BENCHMARK(BM_Base64DecodeFreshBuffer)->Unit(benchmark::kMillisecond);

void BM_Base64Encode(benchmark::State& state) {
  const std::string bytes = RandomBytes(48 * 1024 * 1024);
  for (auto _ : state) benchmark::DoNotOptimize(EncodeBase64(bytes));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_Base64Encode)->Unit(benchmark::kMillisecond);

void Hostile(benchmark::State& state, std::string (*make)(size_t)) {
  const std::string raw = make(kHostileSize);
  for (auto _ : state) ParseMessage(raw);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(raw.size()));
}
BENCHMARK_CAPTURE(Hostile, huge_header, HugeHeaderMessage)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Hostile, huge_body_line, HugeBodyLineMessage)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Hostile, deep_nesting, DeepNestingMessage)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Hostile, many_parts, ManyPartsMessage)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Hostile, many_uuencode_blocks, ManyUuencodeBlocksMessage)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tw::bench

BENCHMARK_MAIN();
