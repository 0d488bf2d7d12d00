#pragma once
// Base64 of RFC 4648 section 4 (alphabet A-Z a-z 0-9 + /, "=" padding), as
// the cipher's text operations carry their bytes.

#include <QByteArray>

QByteArray Base64Encode(const QByteArray& data);
// Decodes whole groups of four characters, each on its own: three bytes,
// two for a group ending in "=", one for a group ending in "==" (also in
// the middle of the text). A trailing group of one to three characters is
// ignored. Raises EDCP_cipher for characters outside the alphabet, "=" in
// the first two places of a group included.
QByteArray Base64Decode(const QByteArray& text);
