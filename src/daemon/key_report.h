#pragma once
// Key reports: Zorv sends each key event as WM_COPYDATA whose data block is one packed 13-byte
// TKeyCopyData: u32 vkCode, u32 ScanCode, u32 flags, u8 down (0 or 1), little-endian.

#include "model/model.h"
#include "platform/messaging.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>

#include <optional>

namespace zk::daemon {

inline constexpr qsizetype KeyReportSize = 13;

// Empty for blocks shorter than 13 bytes; longer blocks are read from their first 13 bytes.
// Any nonzero `down` byte counts as down.
std::optional<TKeyCopyData> DecodeKeyReport(QByteArrayView block);
QByteArray EncodeKeyReport(const TKeyCopyData& key);

// Listens at a window's copy-data socket (the main window by default) and turns every key report
// block into a keyReported signal; short blocks are dropped. dwData is not examined.
class KeyReportReceiver : public QObject {
    Q_OBJECT
public:
    explicit KeyReportReceiver(uint32_t windowHandle = platform::MainWindowHandle(),
                               QObject* parent = nullptr);
    // The handle to give PostStartKeyReports.
    uint32_t Handle() const { return FReceiver->Handle(); }
    bool IsListening() const { return FReceiver->IsListening(); }
signals:
    void keyReported(const TKeyCopyData& key);

private:
    platform::WindowMessageReceiver* FReceiver;
};

} // namespace zk::daemon
