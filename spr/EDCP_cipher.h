#pragma once
// Misuse of a cipher object: fixed English messages ("Invalid key size",
// "Cipher not initialized").

#include <stdexcept>

class EDCP_cipher : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class EDCP_blockcipher : public EDCP_cipher {
public:
    using EDCP_cipher::EDCP_cipher;
};
