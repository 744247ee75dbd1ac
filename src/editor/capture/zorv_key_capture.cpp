#include "editor/capture/zorv_key_capture.h"

#include "daemon/zorv_messages.h"
#include "dialogs/key_form.h"

namespace zk::editor {

ZorvKeyCapture::ZorvKeyCapture(QWidget* owner, const zk::daemon::TZorvID& zorv, QObject* parent)
    : QObject(parent), FOwner(owner), FZorv(zorv) {
    connect(&FReceiver, &zk::daemon::KeyReportReceiver::keyReported, this, &ZorvKeyCapture::KeyReported);
}

void ZorvKeyCapture::Track(TKeyForm* open) {
    FOpen = open;
    if (open)
        zk::daemon::PostStartKeyReports(FReceiver.Handle(), FZorv);
    else
        zk::daemon::PostStopKeyReports(FZorv);
}

void ZorvKeyCapture::KeyReported(const TKeyCopyData& key) {
    // A report while no capture is in progress is dropped.
    if (FOpen)
        FOpen->DodajKlawisz(key);
}

std::optional<TKey> ZorvKeyCapture::CaptureKey(TKey) {
    return zk::dialogs::CaptureKey(FOwner, [this](TKeyForm* open) { Track(open); });
}

std::optional<TKeyCopyDataTab> ZorvKeyCapture::RecordMacro() {
    return zk::dialogs::RecordMacro(FOwner, [this](TKeyForm* open) { Track(open); });
}

} // namespace zk::editor
