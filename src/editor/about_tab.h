#pragma once
// The "O programie" tab: the programs with their versions, the author with the mail and web
// links, the licence.

#include <QUrl>
#include <QWidget>
#include <functional>

namespace zk::editor {

class AboutTab : public QWidget {
    Q_OBJECT
public:
    // `zorvExePath` is Zorv's executable from the ID record (empty: Zorv unknown, no version).
    explicit AboutTab(const QString& zorvExePath, QWidget* parent = nullptr);

    // The link handler (QDesktopServices::openUrl by default).
    void SetUrlOpener(std::function<void(const QUrl&)> opener) { FOpenUrl = std::move(opener); }

    static QString AuthorName();
    static QString AuthorMail();
    static QString AuthorWeb();

private:
    void Label21Click();
    void Label22Click();

    std::function<void(const QUrl&)> FOpenUrl;
};

} // namespace zk::editor
