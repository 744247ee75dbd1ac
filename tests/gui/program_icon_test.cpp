// ZorvKonf's icon in the program is the artwork the desktop gets: the same renderings of
// data/icons/zorvkonf.svg at every size of the icon theme, on the window too.

#include "gui_support.h"

#include "editor/main_form.h"
#include "editor/program_icons.h"

#include <QTemporaryDir>

using namespace zk::editor;
using namespace zk::guitest;

TEST(ProgramIcon, TheProgramShowsTheInstalledRenderingsAtEverySize) {
    EnsureApp();
    const QIcon icon = ProgramIcon(Program::ZorvKonf);
    for (int size : kProgramIconSizes) {
        SCOPED_TRACE(size);
        const QImage installed(QStringLiteral(ZK_ICONS_DIR "/zorvkonf-%1.png").arg(size));
        ASSERT_EQ(installed.size(), QSize(size, size));
        // Pixmaps hold premultiplied pixels: both compare in that form.
        const QImage shown = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage file = installed.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_EQ(shown.size(), file.size());
        int differ = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                differ += shown.pixel(x, y) != file.pixel(x, y);
        EXPECT_EQ(differ, 0);
    }
    // Sizes in between are scaled from the next larger rendering.
    const QPixmap about = ProgramPixmap(Program::ZorvKonf, 40);
    EXPECT_EQ(about.size(), QSize(40, 40));
    EXPECT_EQ(about.toImage().pixelColor(20, 20).alpha(), 255);
    EXPECT_EQ(about.toImage().pixelColor(0, 0).alpha(), 0) << "transparent outside the rounded square";

    // A window on a data file of its own, in a folder of its own.
    QTemporaryDir dir;
    TMainForm form({}, {zk::daemon::ZorvIdMagic, 0, dir.filePath(QStringLiteral("zorv.exe"))});
    EXPECT_EQ(form.windowIcon().availableSizes().size(), std::size(kProgramIconSizes));
}
