#pragma once
// Key capture through the running Zorv: while a key dialog is open, Zorv is asked to report the
// keys it sees to this window, and each report goes to that dialog only. The stop message is sent
// on every way out of a capture.

#include "daemon/key_report.h"
#include "daemon/zorv_id.h"
#include "dialogs/key_form.h"
#include "editor/questions.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace zk::editor {

class ZorvKeyCapture : public QObject, public KeyCapture {
    Q_OBJECT
public:
    // `owner` owns the dialogs; `zorv` is Zorv's ID record (its thread gets the messages).
    ZorvKeyCapture(QWidget* owner, const zk::daemon::TZorvID& zorv, QObject* parent = nullptr);

    std::optional<TKey> CaptureKey(TKey current) override;
    std::optional<zk::model::TTriggerKey> CaptureTriggerKey(const zk::model::ConflictNote& note) override;
    std::optional<zk::model::TRecordedMacro> RecordMacro() override;

    // The dialog of the capture in progress, null when none is open.
    TKeyForm* OpenDialog() const { return FOpen; }
    // The handle Zorv is given to report to.
    uint32_t Handle() const { return FReceiver.Handle(); }
    // True when the presence check found Zorv: otherwise the dialogs say that no key will come.
    bool ZorvRunning() const;

private:
    // Zorv_GetKey: `open` registered and reporting started, or (null) stopped and forgotten.
    void Track(TKeyForm* open);
    void KeyReported(const TKeyCopyData& key);
    zk::dialogs::KeyFormTracker Tracker();
    zk::dialogs::KeyFormOptions Options() const;

    QWidget* FOwner;
    zk::daemon::TZorvID FZorv;
    zk::daemon::KeyReportReceiver FReceiver;
    QPointer<TKeyForm> FOpen;
};

} // namespace zk::editor
