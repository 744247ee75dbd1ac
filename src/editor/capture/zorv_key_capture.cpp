/*
 * Connects the key dialogs to Zorv. Each capture call hands the dialog a tracker: a dialog given
 * to it starts Zorv's key reports, and a null stops them. Every report received in between goes to
 * the dialog being tracked.
 */
#include "editor/capture/zorv_key_capture.h"

#include "daemon/zorv_messages.h"
#include "dialogs/key_form.h"

namespace zk::editor {

ZorvKeyCapture::ZorvKeyCapture(QWidget* owner, const zk::daemon::TZorvID& zorv, QObject* parent)
    : QObject(parent), FOwner(owner), FZorv(zorv) {
    connect(&FReceiver, &zk::daemon::KeyReportReceiver::keyReported, this, &ZorvKeyCapture::KeyReported);
}

void ZorvKeyCapture::Track(TKeyForm* open) {
    // FOpen is a QPointer, so a dialog that is destroyed before a null call reads as null, and its
    // reports are dropped.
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

bool ZorvKeyCapture::ZorvRunning() const {
    // Both the magic value and a nonzero thread id are required; a record with thread id 0 counts
    // as not running.
    return FZorv.magic == zk::daemon::ZorvIdMagic && FZorv.threadId != 0;
}

zk::dialogs::KeyFormTracker ZorvKeyCapture::Tracker() {
    // The lambda captures this, so the tracker must not outlive this object.
    return [this](TKeyForm* open) { Track(open); };
}

zk::dialogs::KeyFormOptions ZorvKeyCapture::Options() const {
    zk::dialogs::KeyFormOptions options;
    options.zorvRunning = ZorvRunning();
    return options;
}

std::optional<TKey> ZorvKeyCapture::CaptureKey(TKey) {
    return zk::dialogs::CaptureKey(FOwner, Tracker(), Options());
}

std::optional<zk::model::TTriggerKey> ZorvKeyCapture::CaptureTriggerKey(const zk::model::ConflictNote& note) {
    return zk::dialogs::CaptureTriggerKey(FOwner, Tracker(), note, Options());
}

std::optional<zk::model::TRecordedMacro> ZorvKeyCapture::RecordMacro() {
    return zk::dialogs::RecordMacro(FOwner, Tracker(), Options());
}

} // namespace zk::editor
