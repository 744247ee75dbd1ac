#pragma once
// Questions and type choices answered from a script, recording what was asked. An unscripted
// question fails the test.

#include "editor/questions.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

namespace zk::editor::test {

class ScriptedQuestions : public Questions {
public:
    std::deque<bool> yesNo;
    std::deque<Answer> yesNoCancel;

    QStringList asked;  // "caption|text" of every question
    QStringList errors; // "caption|text" of every error box
    // Runs once, while the next question is open (as a timer would in its event loop).
    std::function<void()> whileAsking;

    bool Ask(const QString& text, const QString& caption) override {
        asked << caption + "|" + text;
        WhileAsking();
        if (yesNo.empty()) {
            ADD_FAILURE() << "unscripted question: " << text.toStdString();
            return false;
        }
        const bool r = yesNo.front();
        yesNo.pop_front();
        return r;
    }
    Answer AskYesNoCancel(const QString& text, const QString& caption) override {
        asked << caption + "|" + text;
        WhileAsking();
        if (yesNoCancel.empty()) {
            ADD_FAILURE() << "unscripted question: " << text.toStdString();
            return Answer::Cancel;
        }
        const Answer r = yesNoCancel.front();
        yesNoCancel.pop_front();
        return r;
    }
    void Error(const QString& text, const QString& caption) override { errors << caption + "|" + text; }

    bool AllUsed() const { return yesNo.empty() && yesNoCancel.empty(); }

private:
    void WhileAsking() {
        if (auto hook = std::exchange(whileAsking, nullptr))
            hook();
    }
};

class ScriptedTypes : public TypeChoice {
public:
    std::deque<std::optional<int>> types;
    std::vector<std::pair<TypeKind, int>> typeRequests;

    std::optional<int> ChooseType(TypeKind kind, int preselected) override {
        typeRequests.emplace_back(kind, preselected);
        if (types.empty()) {
            ADD_FAILURE() << "unscripted type choice";
            return std::nullopt;
        }
        const auto r = types.front();
        types.pop_front();
        return r;
    }
    bool AllUsed() const { return types.empty(); }
};

// A clipboard in memory: what was put on it, and what a paste finds there.
class ScriptedClipboard : public Clipboard {
public:
    std::optional<QString> content; // what Text gives; nullopt: the clipboard offers nothing
    QString setType;                // the type of the last SetText
    QStringList askedTypes;         // the types Text was asked for
    int sets = 0;

    void SetText(const QString& mimeType, const QString& text) override {
        setType = mimeType;
        content = text;
        ++sets;
    }
    std::optional<QString> Text(const QString& mimeType) override {
        askedTypes << mimeType;
        return content;
    }
};

} // namespace zk::editor::test
