/*
 * Each message is posted to the record's threadId. Start and stop share WM_ZORV_KEYREPORTS and
 * differ only in wParam: a window handle, or 0.
 */
#include "daemon/zorv_messages.h"

#include "platform/messaging.h"

namespace zk::daemon {

bool PostStartKeyReports(uint32_t windowHandle, const TZorvID& zorv) {
    return platform::PostThreadMessage(zorv.threadId, WM_ZORV_KEYREPORTS, windowHandle, 0);
}

bool PostStopKeyReports(const TZorvID& zorv) {
    return platform::PostThreadMessage(zorv.threadId, WM_ZORV_KEYREPORTS, 0, 0);
}

bool PostReload(const TZorvID& zorv) {
    return platform::PostThreadMessage(zorv.threadId, WM_ZORV_RELOAD, 0, 0);
}

} // namespace zk::daemon
