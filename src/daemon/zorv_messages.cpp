#include "daemon/zorv_messages.h"

#include "platform/messaging.h"

namespace zk::daemon {

void PostStartKeyReports(uint32_t windowHandle, const TZorvID& zorv) {
    platform::PostThreadMessage(zorv.threadId, WM_ZORV_KEYREPORTS, windowHandle, 0);
}

void PostStopKeyReports(const TZorvID& zorv) { platform::PostThreadMessage(zorv.threadId, WM_ZORV_KEYREPORTS, 0, 0); }

void PostReload(const TZorvID& zorv) { platform::PostThreadMessage(zorv.threadId, WM_ZORV_RELOAD, 0, 0); }

} // namespace zk::daemon
