// Loaded into a program started by a test (LD_PRELOAD): every message box the program opens is
// written to standard error as "box: caption|text" and answered at once with its default button,
// so the test reads what the user would have seen. Other dialogs run as usual.
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>
#include <dlfcn.h>

int QDialog::exec() {
    if (auto* box = qobject_cast<QMessageBox*>(this)) {
        const QByteArray line = QStringLiteral("box: %1|%2\n").arg(box->windowTitle(), box->text()).toUtf8();
        std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
        std::fflush(stderr);
        QAbstractButton* button = box->defaultButton();
        return button ? int(box->standardButton(button)) : int(QMessageBox::Ok);
    }
    using Exec = int (*)(QDialog*);
    static const auto original = reinterpret_cast<Exec>(::dlsym(RTLD_NEXT, "_ZN7QDialog4execEv"));
    return original(this);
}
