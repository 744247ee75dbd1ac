// Every fixed dialog asks for a title with the close button only: no minimize or maximize button.

#include "gui_support.h"

#include "dialogs/key_form.h"
#include "dialogs/pwd_form.h"
#include "dialogs/typ_sel_form.h"
#include "dialogs/ust_okienka_form.h"

#include <memory>

namespace {

TEST(DialogWindows, FixedDialogsHaveOnlyACloseButton) {
    zk::guitest::EnsureApp();
    std::vector<std::unique_ptr<QDialog>> dialogs;
    dialogs.push_back(std::make_unique<TTypSelForm>());
    dialogs.push_back(std::make_unique<TUstOkienkaForm>());
    dialogs.push_back(std::make_unique<TPwdForm>());
    dialogs.push_back(std::make_unique<TKeyForm>());
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d->objectName().toStdString());
        d->show();
        const Qt::WindowFlags f = d->windowFlags();
        // Without the customize hint the window manager adds its own buttons.
        EXPECT_TRUE(f.testFlag(Qt::CustomizeWindowHint));
        EXPECT_TRUE(f.testFlag(Qt::WindowCloseButtonHint));
        EXPECT_TRUE(f.testFlag(Qt::WindowTitleHint));
        EXPECT_FALSE(f.testFlag(Qt::WindowMinimizeButtonHint));
        EXPECT_FALSE(f.testFlag(Qt::WindowMaximizeButtonHint));
        // The size follows the contents and cannot be changed.
        EXPECT_EQ(d->minimumSize(), d->maximumSize());
        d->hide();
    }
}

} // namespace
