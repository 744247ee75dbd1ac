// The real zorvkonf under a virtual X display with a window manager: moved, resized, switched to
// the "Konfiguracja" tab and closed, it comes back the same at its next start.
#include "gui_support.h"

#include "datafile/datafile.h"
#include "model/rules.h"
#include "storage/storage_document.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

using zk::guitest::StubProcess;
using zk::guitest::WaitFor;

// An X server of its own (the first free display) with openbox, and xdotool to act as the user.
class VirtualDisplay {
public:
    // If any of the three tools is missing, Start returns false and the fixture skips. With
    // -displayfd 1, Xvfb picks a free display and writes its number to stdout, and that number is
    // turned into ":N" below.
    bool Start() {
        for (const char* tool : {"Xvfb", "openbox", "xdotool"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                return false;
        FX.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                          QStringLiteral("0"), QStringLiteral("1024x768x24"),
                                          QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        // This waits up to 20 s for that line. It fails if Xvfb exits first or produces no line.
        if (!WaitFor([this] { return FX.canReadLine() || FX.state() == QProcess::NotRunning; }, 20000) ||
            !FX.canReadLine())
            return false;
        FDisplay = QStringLiteral(":") + QString::fromLatin1(FX.readLine().trimmed());
        FEnv = QProcessEnvironment::systemEnvironment();
        FEnv.insert(QStringLiteral("DISPLAY"), FDisplay);
        // The xcb platform makes the editor use this X server, whatever platform the test
        // environment itself selects.
        FEnv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        FWm.setProcessEnvironment(FEnv);
        FWm.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        // The window manager is there once it names itself on the root window.
        return WaitFor([this] { return Tool({"getactivewindow"}).second == 0 || WmReady(); }, 20000);
    }
    // openbox is stopped before Xvfb, in list order. Each gets 3 s after terminate before it is
    // killed.
    ~VirtualDisplay() {
        for (QProcess* p : {&FWm, &FX}) {
            p->terminate();
            if (!p->waitForFinished(3000))
                p->kill();
            p->waitForFinished(1000);
        }
    }
    // Runs xdotool; its output and exit code.
    std::pair<QString, int> Tool(const QStringList& args) const {
        // A timeout gives an empty output and -1. An exit code of 0 is what callers treat as
        // success, for example a search that found a window.
        QProcess p;
        p.setProcessEnvironment(FEnv);
        p.start(QStringLiteral("xdotool"), args);
        if (!p.waitForFinished(20000))
            return {QString(), -1};
        return {QString::fromLocal8Bit(p.readAllStandardOutput()), p.exitCode()};
    }
    QProcessEnvironment Env() const { return FEnv; }

private:
    bool WmReady() const {
        QProcess p;
        p.setProcessEnvironment(FEnv);
        // The search succeeds once a window with the class openbox exists.
        p.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--class"), QStringLiteral("openbox")});
        return p.waitForFinished(5000) && p.exitCode() == 0;
    }
    // FX runs Xvfb and FWm runs openbox. FEnv, with DISPLAY set, is given to every child process
    // so they all use the same display.
    QProcess FX, FWm;
    QString FDisplay;
    QProcessEnvironment FEnv;
};

class WindowStateE2E : public ::testing::Test {
protected:
    void SetUp() override {
        zk::guitest::EnsureApp();
        if (!display.Start())
            GTEST_SKIP() << "Xvfb, openbox or xdotool is missing";
        // The run directory is restricted to its owner and is later passed as XDG_RUNTIME_DIR. The
        // stub is started with it, a zorv.exe path and a log inside the temporary directory.
        ASSERT_TRUE(QDir().mkpath(dir.path() + "/run"));
        QFile::setPermissions(dir.path() + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ASSERT_TRUE(stub.Start(dir.path() + "/run", dir.path() + "/zorv.exe", dir.path() + "/stub.log"));
    }
    // Starts the editor and returns its window id.
    QString StartEditor(QProcess& editor) {
        QProcessEnvironment env = display.Env();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path() + "/run");
        // The storage variable points the editor's state at StateFile, so the test reads exactly
        // what the editor wrote.
        env.insert(QString::fromLatin1(zk::storage::kStorageFileVariable), StateFile());
        editor.setProcessEnvironment(env);
        editor.setProcessChannelMode(QProcess::ForwardedChannels);
        editor.start(QStringLiteral(ZORVKONF_EXE), {});
        QString id;
        EXPECT_TRUE(WaitFor(
            [&] {
                // This searches for a visible window titled exactly ZorvKonf and takes the first
                // id. If nothing appears within 20 s the id stays empty, which callers assert
                // against.
                const auto [out, code] = display.Tool({"search", "--onlyvisible", "--name", "^ZorvKonf$"});
                id = out.split(u'\n', Qt::SkipEmptyParts).value(0);
                return code == 0 && !id.isEmpty();
            },
            20000));
        return id;
    }
    QRect Geometry(const QString& id) const {
        const QString out = display.Tool({"getwindowgeometry", id}).first;
        // The regex parses the text output of getwindowgeometry. The position may be negative;
        // when the text does not match, an empty QRect comes back.
        const auto m = QRegularExpression(QStringLiteral("Position: (-?\\d+),(-?\\d+).*Geometry: (\\d+)x(\\d+)"),
                                          QRegularExpression::DotMatchesEverythingOption)
                           .match(out);
        return m.hasMatch() ? QRect(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                                    m.captured(4).toInt())
                            : QRect();
    }
    void CloseEditor(QProcess& editor, const QString& id) {
        // The window is activated before alt+F4 so the keystroke reaches the editor. The editor
        // must then exit with code 0 within 20 s.
        display.Tool({"windowactivate", "--sync", id});
        display.Tool({"key", "--clearmodifiers", "alt+F4"});
        ASSERT_TRUE(editor.waitForFinished(20000)) << "the editor did not close";
        EXPECT_EQ(editor.exitCode(), 0);
    }
    std::optional<QString> Stored(zk::storage::TTypDanychZap area, const QString& name) const {
        // The state file is loaded again on every call, so each check sees what the last close
        // wrote.
        zk::storage::TqxXML doc;
        zk::storage::LoadStorageDocument(doc, StateFile(), {});
        zk::storage::TPlik p;
        p.xml = &doc;
        p.OpenSection(QStringLiteral("MainForm"));
        p.SelectArea(area);
        return p.ReadValue(name);
    }
    QString StateFile() const { return dir.path() + "/zorvkonf.xml"; }

    VirtualDisplay display;
    QTemporaryDir dir;
    StubProcess stub;
};

TEST_F(WindowStateE2E, MovedResizedAndSwitchedTheEditorComesBackTheSame) {
    QRect left;
    {
        QProcess editor;
        const QString id = StartEditor(editor);
        ASSERT_FALSE(id.isEmpty());
        // The resize happens before the move. The wait below confirms the new size has taken
        // effect before the geometry is recorded.
        display.Tool({"windowsize", "--sync", id, "700", "450"});
        display.Tool({"windowmove", "--sync", id, "150", "120"});
        ASSERT_TRUE(WaitFor([&] { return Geometry(id).size() == QSize(700, 450); }, 10000)) << Geometry(id).width();
        left = Geometry(id);
        // The first tab, "Konfiguracja", at the left end of the tab bar.
        display.Tool({"mousemove", "--window", id, "30", "12", "click", "1"});
        CloseEditor(editor, id);
    }
    ASSERT_TRUE(QFile::exists(StateFile()));
    EXPECT_EQ(Stored(zk::storage::tzUserData, QStringLiteral("pcMain_ActivePageIndex")), "0");
    EXPECT_EQ(Stored(zk::storage::tzFormPoz, QStringLiteral("Width")), "700");
    EXPECT_EQ(Stored(zk::storage::tzFormPoz, QStringLiteral("Height")), "450");
    // Left and Top are kept as stored rather than compared with 150 and 120. The second run checks
    // that they stay unchanged.
    const auto storedLeft = Stored(zk::storage::tzFormPoz, QStringLiteral("Left"));
    const auto storedTop = Stored(zk::storage::tzFormPoz, QStringLiteral("Top"));

    QProcess editor;
    const QString id = StartEditor(editor);
    ASSERT_FALSE(id.isEmpty());
    // The second start must reproduce the exact geometry that xdotool reported before the first
    // close.
    EXPECT_TRUE(WaitFor([&] { return Geometry(id) == left; }, 10000)) << "came back at " << Geometry(id).x() << ","
                                                                       << Geometry(id).y() << " "
                                                                       << Geometry(id).width() << "x"
                                                                       << Geometry(id).height();
    // Closed again without a change, it keeps the same state: the tab it came back on was the first.
    CloseEditor(editor, id);
    EXPECT_EQ(Stored(zk::storage::tzUserData, QStringLiteral("pcMain_ActivePageIndex")), "0");
    EXPECT_EQ(Stored(zk::storage::tzFormPoz, QStringLiteral("Left")), storedLeft);
    EXPECT_EQ(Stored(zk::storage::tzFormPoz, QStringLiteral("Top")), storedTop);
}

} // namespace

namespace {

// The editor open while `zorvdat normalize` rewrites its zorv.dat: it notices, offers to read the
// file again, and after "Tak" closes without a question and without touching the new file.
TEST_F(WindowStateE2E, TheEditorNoticesZorvdatRewritingItsFile) {
    // zorv.dat holds one command and is written before the editor starts.
    const QString dat = dir.path() + "/zorv.dat";
    TWszystkieDane one;
    one.Pol.append(zk::model::NewCommand(tkEvent));
    zk::datafile::WriteDataFile(one, dat);
    QProcess editor;
    const QString id = StartEditor(editor);
    ASSERT_FALSE(id.isEmpty());

    TWszystkieDane three = one;
    three.Pol.append(zk::model::NewCommand(tkKey));
    three.Pol.append(zk::model::NewCommand(tkKoment));
    const QString other = dir.path() + "/inny.dat";
    // A three-command file is written elsewhere and passed through `zorvdat normalize` onto
    // zorv.dat, so the file changes while the editor has it open.
    zk::datafile::WriteDataFile(three, other);
    QProcess normalize;
    normalize.start(QStringLiteral(ZORVDAT_EXE), {QStringLiteral("normalize"), other, dat});
    ASSERT_TRUE(normalize.waitForFinished(20000));
    ASSERT_EQ(normalize.exitCode(), 0) << normalize.readAllStandardError().toStdString();

    QString question;
    ASSERT_TRUE(WaitFor(
        [&] {
            question = display.Tool({"search", "--onlyvisible", "--name", "^Potwierdzenie$"})
                           .first.split(u'\n', Qt::SkipEmptyParts)
                           .value(0);
            return !question.isEmpty();
        },
        20000))
        << "no question about the changed file";
    display.Tool({"windowactivate", "--sync", question});
    // Return answers the question while it is the active window.
    display.Tool({"key", "--clearmodifiers", "Return"}); // "Tak": read the file again
    // The question counts as gone once the search for it exits non-zero.
    ASSERT_TRUE(WaitFor([&] { return display.Tool({"search", "--onlyvisible", "--name", "^Potwierdzenie$"}).second != 0; },
                        20000));
    CloseEditor(editor, id); // nothing changed in the editor: no question, no save
    TWszystkieDane onDisk;
    zk::datafile::ReadDataFile(onDisk, dat);
    // The file on disk must still be the three-command version written by normalize, which shows
    // closing the editor did not overwrite it.
    EXPECT_EQ(onDisk, three);
}

} // namespace
