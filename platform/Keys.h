#pragma once
// The built-in keys are settings: ~/.config/tavo/keys.ini (section [Keys])
// or the environment. The environment wins over the file. No key is ever
// logged or shown; errors name only the missing setting and where to put it.
//
//   [Keys]                     environment
//   qlm=<hex>                  TAVO_QLM_KEY
//   recording_prefix=<text>    TAVO_RECORDING_KEY_PREFIX   (24 characters)
//   recording_text=<digits>    TAVO_RECORDING_KEY_TEXT     (5 decimal digits)
//   string=<text>              TAVO_STRING_KEY

#include <QByteArray>
#include <QString>
#include <optional>

namespace tavo {

QString KeysFileName();  // ~/.config/tavo/keys.ini ($XDG_CONFIG_HOME honoured)

std::optional<QByteArray> QlmKey(QString* error = nullptr);
std::optional<QByteArray> RecordingKeyPrefix(QString* error = nullptr);
std::optional<QByteArray> RecordingKeyText(QString* error = nullptr);
std::optional<QByteArray> StringKey(QString* error = nullptr);

}  // namespace tavo
