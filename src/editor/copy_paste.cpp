/*
 * Builds fragments from single tree items and puts fragment contents back into the data as one
 * edit step. CopyItem wraps one command, condition or action in a Fragment. PasteText checks and
 * parses clipboard text into a Fragment and hands it to Paste. Duplicate runs CopyItem and then
 * Paste at the same item. Paste either inserts whole commands after the anchor command, or edits a
 * local copy of the anchor's command and sets it back. Every inserted or replaced command goes
 * through CopyCommand, so it shares no arrays or texts with the fragment.
 */
#include "editor/copy_paste.h"

#include "editor/edit_step.h"
#include "editor/structure_edits.h"
#include "model/field_table.h"

namespace zk::editor {

namespace {
// A text of its own for every string field of the record's type (the others are empty).
template <class R> void OwnTexts(R& r, std::span<const zk::model::TField<R>> fields) {
    // Reading each text and writing it back as a QString built from raw characters gives the
    // record a copy that shares no storage with the source. Fields without setText are skipped.
    for (const auto& f : fields)
        if (f.setText) {
            const QString text = f.getText(r);
            f.setText(r, QString(text.constData(), text.size()));
        }
}
} // namespace

TPolecenie CopyCommand(const TPolecenie& pol) {
    TPolecenie copy = pol;
    // Own arrays and texts from the start, not only after the first write.
    copy.war.detach();
    copy.rozk.detach();
    // The trigger's field table depends on kl.typ. Each condition and action is likewise handled
    // by the table for its own typ.
    OwnTexts(copy.kl, zk::model::TriggerFields(copy.kl.typ));
    for (TWarunek& w : copy.war)
        OwnTexts(w, zk::model::ConditionFields(w.typ));
    for (TRozkaz& r : copy.rozk)
        OwnTexts(r, zk::model::ActionFields(r.typ));
    return copy;
}

// ---------------------------------------------------------------- paste

namespace {
const QString kPasteError = QStringLiteral("Nie można wkleić");
const QString kNoCommandToPasteInto =
    QStringLiteral("Zaznacz polecenie, do którego mają trafić wklejane warunki lub rozkazy.");
const QString kNotIntoComment = QStringLiteral("Komentarz nie może mieć warunków ani rozkazów.");
} // namespace

std::optional<zk::datafile::Fragment> CopyItem(const TWszystkieDane& dane, std::optional<TNodeData> item) {
    using zk::datafile::Fragment;
    // An absent item, or one failing ValidNodeData, gives nullopt, so Duplicate then does nothing.
    if (!item || !ValidNodeData(dane, *item))
        return std::nullopt;
    const TPolecenie& pol = dane.Pol[item->iPol];
    Fragment f;
    switch (item->typ) {
    case tnPol:
        f.kind = Fragment::Commands;
        f.commands = {pol};
        break;
    case tnWar:
        f.kind = Fragment::Conditions;
        f.conditions = {pol.war[item->iWar]};
        break;
    case tnRozk:
        f.kind = Fragment::Actions;
        f.actions = {pol.rozk[item->iRozk]};
        break;
    }
    return f;
}

bool PasteEdits::Paste(const zk::datafile::Fragment& fragment, std::optional<TNodeData> at) {
    using zk::datafile::Fragment;
    // Returns false with no error box while OdswiezamTV() holds or when the fragment is empty.
    if (FOps.OdswiezamTV() || fragment.Count() == 0)
        return false;
    // An anchor failing ValidData is dropped. Commands then go to the end, and conditions or
    // actions get the 'select a command' error.
    if (at && !FOps.ValidData(*at))
        at.reset();
    if (fragment.kind == Fragment::Commands) {
        // With the anchor on command 3, two pasted commands land at 4 and 5. With no anchor and 10
        // commands, they land at 10 and 11.
        const int i = at ? at->iPol + 1 : FOps.Dane().Pol.size();
        EditStep step(FOps);
        for (int k = 0; k < fragment.commands.size(); ++k)
            step.InsertCommand(i + k, CopyCommand(fragment.commands[k]));
        step.Finish(CommandItem(i));
        return true;
    }
    if (!at) {
        FQuestions.Error(kNoCommandToPasteInto, kPasteError);
        return false;
    }
    const int i = at->iPol;
    // A copy: it is changed here and set back in one SetCommand, so a paste rejected below leaves
    // the data untouched.
    TPolecenie pol = FOps.Dane().Pol[i];
    if (pol.kl.typ == tkKoment) {
        FQuestions.Error(kNotIntoComment, kPasteError);
        return false;
    }
    std::optional<TNodeData> first;
    if (fragment.kind == Fragment::Conditions) {
        // With the anchor on condition 1, two pasted conditions take positions 2 and 3. Any other
        // anchor appends them.
        const int j = at->typ == tnWar ? at->iWar + 1 : int(pol.war.size());
        for (int k = 0; k < fragment.conditions.size(); ++k)
            pol.war.insert(j + k, fragment.conditions[k]);
        first = ConditionItem(i, j);
    } else {
        // Every action passes CheckProcedureRule before any is inserted, so one refused action
        // means nothing is pasted.
        for (const TRozkaz& r : fragment.actions)
            if (!CheckProcedureRule(FQuestions, pol, r.typ))
                return false;
        const int j = at->typ == tnRozk ? at->iRozk + 1 : int(pol.rozk.size());
        for (int k = 0; k < fragment.actions.size(); ++k)
            pol.rozk.insert(j + k, fragment.actions[k]);
        first = ActionItem(i, j);
    }
    EditStep step(FOps);
    // CopyCommand gives the pasted items their own texts before the command replaces the stored
    // one.
    step.SetCommand(i, CopyCommand(pol));
    step.Finish(first);
    return true;
}

bool PasteEdits::PasteText(const QString& text, std::optional<TNodeData> at) {
    // An empty text is also what a clipboard too large to be handed over gives.
    if (text.isEmpty()) {
        FQuestions.Error(QStringLiteral("Schowek jest pusty albo jego zawartości nie udało się odczytać."),
                         kPasteError);
        return false;
    }
    // The size is rounded up to whole millions. For example, 2,500,001 characters is reported as
    // 3.
    if (text.size() > zk::datafile::kMaxFragmentChars) {
        constexpr qsizetype kMillion = 1000 * 1000;
        FQuestions.Error(
            QStringLiteral("Tekst w schowku ma %1 mln znaków, a wklejany fragment może mieć najwyżej "
                           "%2 mln znaków.")
                .arg((text.size() + kMillion - 1) / kMillion)
                .arg(zk::datafile::kMaxFragmentChars / kMillion),
            kPasteError);
        return false;
    }
    QString why;
    // Receives the parser's reason, which is added to the error text.
    const auto fragment = zk::datafile::ReadFragment(text, &why);
    if (!fragment) {
        FQuestions.Error(
            QStringLiteral("Schowek nie zawiera poleceń, warunków ani rozkazów do wklejenia. %1").arg(why),
            kPasteError);
        return false;
    }
    return Paste(*fragment, at);
}

void PasteEdits::Duplicate(std::optional<TNodeData> item) {
    // Pasting at the item itself puts the copy right after it.
    if (const auto fragment = CopyItem(FOps.Dane(), item))
        Paste(*fragment, item);
}

} // namespace zk::editor
