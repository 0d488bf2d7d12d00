// Decryption throughput of the qlm body (CTR) and the recording (CBC) modes
// over 64 MiB, on the processor's AES instructions and on the tables.

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <cstring>

#include "TDCP_rijndael.h"

namespace {

// 64 << 20 is 67,108,864 bytes, a whole number of 16-byte blocks, so no partial block is timed.
constexpr uint32_t kSize = 64u << 20;

// mode points to any bulk-mode member of the base class, so one body times every mode.
void Run(benchmark::State& state, void (TDCP_blockcipher128::*mode)(const void*, void*, uint32_t), bool aes)
{
    if (aes && !TDCP_rijndael::AesInstructionsAvailable()) {
        state.SkipWithError("no AES instructions");
        return;
    }
    // The flag is process-wide and stays set, so each benchmark sets its own choice before timing.
    TDCP_rijndael::SetUseAesInstructions(aes);
    QByteArray data(kSize, '\x5a');
    uint8_t key[32], iv[16];
    for (int i = 0; i < 32; ++i) key[i] = static_cast<uint8_t>(i * 3 + 1);
    std::memset(iv, 0x42, sizeof iv);
    TDCP_rijndael c;
    // A 256-bit key, so every block takes 14 rounds.
    c.Init(key, 256, iv);
    // Each pass transforms the previous pass's output in place, and CV carries on between passes.
    for (auto _ : state) {
        (c.*mode)(data.constData(), data.data(), kSize);
        // Keeps the compiler from dropping the work as unused.
        benchmark::DoNotOptimize(data.data());
        benchmark::ClobberMemory();
    }
    // Throughput is the bytes per pass times the number of passes.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kSize);
}

void BM_DecryptCTR_AesInstructions(benchmark::State& s) { Run(s, &TDCP_blockcipher128::DecryptCTR, true); }
void BM_DecryptCBC_AesInstructions(benchmark::State& s) { Run(s, &TDCP_blockcipher128::DecryptCBC, true); }
void BM_DecryptCTR_Tables(benchmark::State& s) { Run(s, &TDCP_blockcipher128::DecryptCTR, false); }
void BM_DecryptCBC_Tables(benchmark::State& s) { Run(s, &TDCP_blockcipher128::DecryptCBC, false); }

}  // namespace

BENCHMARK(BM_DecryptCTR_AesInstructions)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_DecryptCBC_AesInstructions)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_DecryptCTR_Tables)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_DecryptCBC_Tables)->Unit(benchmark::kMillisecond)->MinTime(1.0);

BENCHMARK_MAIN();
