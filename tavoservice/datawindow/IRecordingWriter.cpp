/*
 * One file-local pointer holds the registered writer; registering another replaces it without
 * deleting it.
 */
#include "tavoservice/datawindow/IRecordingWriter.h"

namespace tavoservice {
namespace {
IRecordingWriter* g_writer = nullptr;
}

IRecordingWriter* RecordingWriter() { return g_writer; }
void SetRecordingWriter(IRecordingWriter* writer) { g_writer = writer; }

}  // namespace tavoservice
