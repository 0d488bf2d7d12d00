#pragma once
// Base64 of RFC 4648 section 4 (alphabet A-Z a-z 0-9 + /, "=" padding), as
// the cipher's text operations carry their bytes.

#include <QByteArray>

QByteArray Base64Encode(const QByteArray& data);
// Decodes whole groups of four characters; a trailing group of one to three
// characters is ignored. Raises EDCP_cipher for characters outside the
// alphabet and for "=" anywhere but at the end of the last group.
QByteArray Base64Decode(const QByteArray& text);
