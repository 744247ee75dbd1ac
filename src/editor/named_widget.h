#pragma once
// Widgets carry their program names as objectName, so tests and the storage find them.

#include <QLabel>
#include <QString>

namespace zk::editor {

template <class W> W* Named(W* w, const QString& name) {
    w->setObjectName(name);
    return w;
}

inline QLabel* MakeLabel(const QString& name, const QString& text, QWidget* parent) {
    return Named(new QLabel(text, parent), name);
}

} // namespace zk::editor
