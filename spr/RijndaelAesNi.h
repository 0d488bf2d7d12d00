#pragma once
// The AES block function on the processor's AES instructions. Round keys
// are the rows of TDCP_rijndael's rk/drk (16 bytes used of each 32-byte
// row). Only built on x86; AesNiAvailable() says whether it may be used.

#include <cstddef>
#include <cstdint>

namespace aesni {

bool AesNiAvailable();

using RoundKeys = const uint32_t (*)[8];

void EncryptBlock(RoundKeys rk, unsigned rounds, const uint8_t* in, uint8_t* out);
void DecryptBlock(RoundKeys drk, unsigned rounds, const uint8_t* in, uint8_t* out);
// Counter mode over whole blocks; cv is the 128-bit big-endian counter,
// advanced by `blocks`.
void CtrBlocks(RoundKeys rk, unsigned rounds, uint8_t* cv, const uint8_t* in, uint8_t* out, size_t blocks);
void CbcEncryptBlocks(RoundKeys rk, unsigned rounds, uint8_t* cv, const uint8_t* in, uint8_t* out, size_t blocks);
void CbcDecryptBlocks(RoundKeys drk, unsigned rounds, uint8_t* cv, const uint8_t* in, uint8_t* out, size_t blocks);

}  // namespace aesni
