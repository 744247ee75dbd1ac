#pragma once
// The thread messages ZorvKonf posts to Zorv. They go to the thread id of the given record (the
// program's record by default); with no Zorv found that id is 0 and nothing is sent. Results are
// ignored by the editor, as posting on Windows; each returns whether the message was handed over.

#include "daemon/zorv_id.h"

#include <cstdint>

namespace zk::daemon {

// WM_USER+1: wParam = the window to send key reports to, or 0 to stop them.
inline constexpr uint32_t WM_ZORV_KEYREPORTS = 0x0400 + 1;
// WM_USER+2: reload zorv.dat.
inline constexpr uint32_t WM_ZORV_RELOAD = 0x0400 + 2;

// Asks Zorv to send key reports to window `windowHandle` (just before a key dialog opens).
bool PostStartKeyReports(uint32_t windowHandle, const TZorvID& zorv = ZorvIdRecord());
// Asks Zorv to stop key reports (whenever a key dialog closes).
bool PostStopKeyReports(const TZorvID& zorv = ZorvIdRecord());
// Asks Zorv to reload zorv.dat (after every save).
bool PostReload(const TZorvID& zorv = ZorvIdRecord());

} // namespace zk::daemon
