#pragma once
// The "O programie" tab: the programs with their icons and versions, the author with the mail and
// web links, the licence; all in one block in the middle of the tab.

#include <QUrl>
#include <QWidget>
#include <functional>

namespace zk::editor {

class AboutTab : public QWidget {
    Q_OBJECT
public:
    // `zorvExePath` is Zorv's executable from the ID record (empty: Zorv unknown, no version).
    explicit AboutTab(const QString& zorvExePath, QWidget* parent = nullptr);

    // The link handler (QDesktopServices::openUrl by default); false when nothing could open the
    // link, and the address is then shown for the user to copy.
    void SetUrlOpener(std::function<bool(const QUrl&)> opener) { FOpenUrl = std::move(opener); }

    static QString AuthorName();
    static QString AuthorMail();
    static QString AuthorWeb();
    static QString LicenceText();
    // The size of the program icons on the tab.
    static constexpr int kIconSize = 48;
    // The width of the upright captions "Programy", "Autor", "Licencja".
    static constexpr int kCaptionWidth = 25;

private:
    void Label21Click();
    void Label22Click();
    void Open(const QUrl& url, const QString& address);

    std::function<bool(const QUrl&)> FOpenUrl;
};

} // namespace zk::editor
